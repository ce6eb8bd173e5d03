"""Writes the archives the zip extraction tests unpack into the folder given.

Made at test time with Python's zipfile, so the hostile ones never sit in
the tree. Also writes expected_mtime.txt: the local-time epoch of the
entries' stamp, as Python's time.mktime reads it.
"""
import os
import stat
import struct
import sys
import time
import zipfile

STAMP = (2021, 3, 4, 5, 6, 8)


def entry(name, data, method=zipfile.ZIP_DEFLATED, mode=None):
    info = zipfile.ZipInfo(name, STAMP)
    info.compress_type = method
    if mode is not None:
        info.create_system = 3
        info.external_attr = mode << 16
    return info, data


def write(path, entries):
    with zipfile.ZipFile(path, "w") as z:
        for info, data in entries:
            z.writestr(info, data)


def shrink_declared_size(path, name, size):
    """Rewrites the uncompressed size of `name` in both headers, as a
    forger would, so the stored data runs past what is declared."""
    raw = bytearray(open(path, "rb").read())
    encoded = name.encode()
    local = raw.find(b"PK\x03\x04")
    while local >= 0:
        n = struct.unpack_from("<H", raw, local + 26)[0]
        if raw[local + 30:local + 30 + n] == encoded:
            struct.pack_into("<I", raw, local + 22, size)
        local = raw.find(b"PK\x03\x04", local + 4)
    central = raw.find(b"PK\x01\x02")
    while central >= 0:
        n = struct.unpack_from("<H", raw, central + 28)[0]
        if raw[central + 46:central + 46 + n] == encoded:
            struct.pack_into("<I", raw, central + 24, size)
        central = raw.find(b"PK\x01\x02", central + 4)
    open(path, "wb").write(bytes(raw))


def main(out):
    write(os.path.join(out, "tree.zip"), [
        entry("xl/", b""),
        entry("xl/worksheets/sheet1.xml", b"<worksheet/>"),
        entry("[Content_Types].xml", b"<Types/>" * 50),
        entry("docProps/", b""),
    ])
    for base, name in [("dotdot", "../x"), ("rooted", "/abs/x"), ("climb", "a/../../x"),
                       ("drive", "C:\\x"), ("backslash_rooted", "\\x")]:
        write(os.path.join(out, base + ".zip"), [entry("ok.txt", b"fine"), entry(name, b"evil")])
    write(os.path.join(out, "link.zip"),
          [entry("evil", b"/etc/passwd", zipfile.ZIP_STORED, stat.S_IFLNK | 0o777)])
    write(os.path.join(out, "oversize.zip"), [entry("big.txt", b"A" * 5000, zipfile.ZIP_STORED)])
    shrink_declared_size(os.path.join(out, "oversize.zip"), "big.txt", 10)
    write(os.path.join(out, "bomb.zip"), [entry("zeros.bin", bytes(64 << 20))])
    open(os.path.join(out, "not_a_zip.zip"), "wb").write(b"this is no archive\n" * 20)
    with open(os.path.join(out, "expected_mtime.txt"), "w") as f:
        f.write(str(int(time.mktime(STAMP + (0, 0, -1)))))


if __name__ == "__main__":
    main(sys.argv[1])
