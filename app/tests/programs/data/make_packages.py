#!/usr/bin/env python3
"""Writes the add-in packages the add-in tests install (packages/*.aipz).

Run it from this folder after changing it; its output is committed. Each
package is a zip archive as another system's packer writes it, some of them
hostile on purpose.
"""

import os
import stat
import struct
import zipfile

HERE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "packages")
FIXED_TIME = (2026, 12, 1, 10, 30, 0)


def entry(name, attributes=None):
    info = zipfile.ZipInfo(name, FIXED_TIME)
    info.compress_type = zipfile.ZIP_DEFLATED
    if attributes is not None:
        info.external_attr = attributes
    return info


def write(name, members):
    path = os.path.join(HERE, name)
    with zipfile.ZipFile(path, "w") as z:
        for member, data in members:
            info = member if isinstance(member, zipfile.ZipInfo) else entry(member)
            z.writestr(info, data)
    return path


def main():
    os.makedirs(HERE, exist_ok=True)
    # An add-in with its table of contents and an install program that
    # registers it.
    write("toolpkg.aipz", [
        ("toc.ini", "[package]\r\ninstaller = setup.prg\r\nfolder = toolpkg\r\n"),
        ("setup.prg", "addin(proc=pkgtool, desc=\"Installed from a package\") toolpkg/tool.prg\r\n"),
        ("tool.prg", "string pkgtool_said = \"package tool ran\"\r\n"),
        ("docs/readme.txt", "How the tool is used.\r\n"),
    ])
    # An install program whose name holds a quote and a blank: it runs under
    # that very name, and nothing of the name is read as more of the command.
    write("quotepkg.aipz", [
        ("toc.ini", "[package]\r\ninstaller = set\" up.prg\r\nfolder = quotepkg\r\n"),
        ("set\" up.prg", "string quotepkg_said = \"install program ran\"\r\n"),
    ])
    # No table of contents: installed under its own name, nothing to run.
    write("notoc.aipz", [("addin1/a.prg", "scalar notoc_a = 1\r\n")])
    # The extension in capitals is a package too.
    write("Caps.AIPZ", [("capsdir/a.prg", "scalar caps_a = 1\r\n")])
    # The table in a sub-folder, without its section line; of two tables
    # the first wins.
    write("subtoc.aipz", [
        ("sub/toc.ini", "installer=none\r\nfolder=subpkg\r\n"),
        ("other/toc.ini", "[package]\r\nfolder=wrong\r\n"),
        ("sub/a.prg", "scalar subtoc_a = 1\r\n"),
    ])
    # Root files may not go into the add-ins folder itself.
    write("rootfiles.aipz", [
        ("toc.ini", "[package]\r\ninstaller=none\r\nfolder=<ADDINS>\r\n"),
        ("readme.txt", "at the root\r\n"),
        ("rootpkg/a.prg", "scalar root_a = 1\r\n"),
    ])
    # Only folders: may go into the add-ins folder itself.
    write("foldersonly.aipz", [
        ("onlyfolder/toc.ini", "[package]\r\ninstaller=none\r\nfolder=<addins>\r\n"),
        ("onlyfolder/a.prg", "scalar only_a = 1\r\n"),
    ])
    # A read-only file (DOS attribute 1 and Unix mode 0444) and one with
    # set-user and world-write bits.
    write("modes.aipz", [
        ("toc.ini", "[package]\r\ninstaller=none\r\nfolder=modes\r\n"),
        (entry("ro.prg", (stat.S_IFREG | 0o444) << 16 | 0x01), "scalar ro = 1\r\n"),
        (entry("setuid.prg", (stat.S_IFREG | 0o4777) << 16), "scalar su = 1\r\n"),
    ])
    # A file name as long as a folder entry's may be (255 bytes).
    write("longname.aipz", [("n" * 251 + ".prg", "scalar long_name = 1\r\n")])
    # Hostile names and members.
    write("dotdot.aipz", [
        ("toc.ini", "[package]\r\ninstaller=none\r\nfolder=dotdot\r\n"),
        ("ok.prg", "scalar ok = 1\r\n"),
        ("sub/../../escaped.prg", "scalar escaped = 1\r\n"),
    ])
    # A file, then a folder of the same name: found only once all is unpacked.
    write("fileisfolder.aipz", [
        ("ok.prg", "scalar ok = 2\r\n"),
        ("x", "scalar x = 1\r\n"),
        ("x/y.prg", "scalar y = 1\r\n"),
    ])
    write("absolute.aipz", [
        ("toc.ini", "[package]\r\ninstaller=none\r\nfolder=absolute\r\n"),
        ("/tmp/tamrix-absolute-entry.prg", "scalar escaped = 1\r\n"),
    ])
    write("drive.aipz", [
        ("toc.ini", "[package]\r\ninstaller=none\r\nfolder=drive\r\n"),
        ("c:/escaped.prg", "scalar escaped = 1\r\n"),
    ])
    write("backslash.aipz", [
        ("toc.ini", "[package]\r\ninstaller=none\r\nfolder=backslash\r\n"),
        ("sub\\a.prg", "scalar back_a = 1\r\n"),
    ])
    link = entry("link.prg", (stat.S_IFLNK | 0o777) << 16)
    link.create_system = 3
    write("symlink.aipz", [
        ("toc.ini", "[package]\r\ninstaller=none\r\nfolder=symlink\r\n"),
        (link, "/etc/passwd"),
    ])
    # A checksum that does not match the data.
    path = write("badcrc.aipz", [
        ("toc.ini", "[package]\r\ninstaller=none\r\nfolder=badcrc\r\n"),
        (entry("a.prg"), "scalar crc = 1\r\n" * 20),
    ])
    with open(path, "r+b") as f:
        data = bytearray(f.read())
        for signature, offset in ((b"PK\x03\x04", 14), (b"PK\x01\x02", 16)):
            at = -1
            while True:
                at = data.find(signature, at + 1)
                if at < 0:
                    break
                name_length = struct.unpack_from("<H", data, at + (26 if signature == b"PK\x03\x04" else 28))[0]
                name_at = at + (30 if signature == b"PK\x03\x04" else 46)
                if bytes(data[name_at:name_at + name_length]) == b"a.prg":
                    data[at + offset] ^= 0xFF
        f.seek(0)
        f.write(data)
    # Tables of contents naming a folder outside the add-ins folder.
    for name, folder in (("folder_climb.aipz", "ok/../../../x"), ("folder_up.aipz", ".."),
                         ("folder_absolute.aipz", "/tmp/tamrix-addin-folder")):
        write(name, [
            ("toc.ini", "[package]\r\ninstaller=none\r\nfolder=" + folder + "\r\n"),
            ("escaped.prg", "scalar escaped = 1\r\n"),
        ])
    # An entry that states it unpacks to 2 GiB (its data are a few bytes).
    path = write("huge.aipz", [
        ("toc.ini", "[package]\r\ninstaller=none\r\nfolder=huge\r\n"),
        (entry("big.prg"), "scalar big = 1\r\n"),
    ])
    with open(path, "r+b") as f:
        data = bytearray(f.read())
        at = data.find(b"PK\x01\x02")
        while at >= 0:
            name_length = struct.unpack_from("<H", data, at + 28)[0]
            if bytes(data[at + 46:at + 46 + name_length]) == b"big.prg":
                struct.pack_into("<I", data, at + 24, 2 ** 31)
            at = data.find(b"PK\x01\x02", at + 1)
        f.seek(0)
        f.write(data)
    # Not an archive at all.
    with open(os.path.join(HERE, "notzip.aipz"), "w") as f:
        f.write("this is not a zip archive\n")


if __name__ == "__main__":
    main()
