#!/usr/bin/env python3
"""Lists the elements of a compound file as python3-olefile reads them, for
the compound-file reader's tests to compare with:

  storage  PATH
  stream   PATH  SIZE  INDEX

fields separated by tabs; PATH is the element's names from the root down,
joined by "/", as hexadecimal digits of their UTF-16LE code units. Each
stream's bytes are written to OUT_DIR/INDEX. Exit status 77 when olefile is
not installed.

  list_with_olefile.py FILE OUT_DIR
"""

import os
import sys

try:
    import olefile
except ImportError:
    sys.exit(77)


def hexpath(parts):
    return "/".join(p.encode("utf-16-le").hex() for p in parts)


def main():
    path, out_dir = sys.argv[1], sys.argv[2]
    os.makedirs(out_dir, exist_ok=True)
    ole = olefile.OleFileIO(path)
    lines = []
    for parts in ole.listdir(streams=False, storages=True):
        lines.append("storage\t" + hexpath(parts))
    for index, parts in enumerate(ole.listdir(streams=True, storages=False)):
        data = ole.openstream(parts).read()
        with open(os.path.join(out_dir, str(index)), "wb") as f:
            f.write(data)
        lines.append("stream\t%s\t%d\t%d" % (hexpath(parts), len(data), index))
    with open(os.path.join(out_dir, "list"), "w") as f:
        f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
