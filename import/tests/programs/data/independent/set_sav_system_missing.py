#!/usr/bin/env python3
"""Gives an SPSS system file another system-missing value: rewrites the
first of the three doubles of its machine floating-point record (record 7,
subtype 4: system-missing, HIGHEST, LOWEST), found by walking the
dictionary's records as the format lays them out, in the file's own byte
order. The cases keep their bytes, so a case stored as the old value is now
a number and one stored as the new value is missing.

usage: set_sav_system_missing.py FILE VALUE
"""

import struct
import sys


def main(argv):
    path, value = argv[1], float(argv[2])
    data = bytearray(open(path, "rb").read())
    order = "<" if struct.unpack_from("<i", data, 64)[0] in (2, 3) else ">"

    def integer(at):
        return struct.unpack_from(order + "i", data, at)[0]

    at = 176
    while True:
        record = integer(at)
        at += 4
        if record == 2:
            labelled, missing = integer(at + 4), integer(at + 8)
            at += 28
            if labelled == 1:
                at += 4 + (integer(at) + 3) // 4 * 4
            at += abs(missing) * 8
        elif record == 3:
            count = integer(at)
            at += 4
            for _ in range(count):
                at += 8 + (data[at + 8] + 1 + 7) // 8 * 8
        elif record == 4:
            at += 4 + 4 * integer(at)
        elif record == 6:
            at += 4 + 80 * integer(at)
        elif record == 7:
            subtype, size, count = integer(at), integer(at + 4), integer(at + 8)
            at += 12
            if subtype == 4:
                struct.pack_into(order + "d", data, at, value)
                open(path, "wb").write(bytes(data))
                return 0
            at += size * count
        else:
            break
    print(path + " has no machine floating-point record", file=sys.stderr)
    return 1


if __name__ == "__main__":
    sys.exit(main(sys.argv))
