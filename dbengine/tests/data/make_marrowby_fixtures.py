#!/usr/bin/env python3
"""Writes the KVB Basic Economics databanks of the driver tests: a KVB
layout of three volumes with old-style binary singles (MBF), a plain layout
and a single volume with IEEE singles, and the target of a relocated KVB
databank (marrowby_there/; the test writes the "tspbse.dir" that points at
it).

A volume is a key file ("NAME record" lines, sorted by name), an index file
of 84-byte records (frequency code, first and last period as
(year - 1900) * 100 + period, the position of the first value counted from
1, a description of 72 bytes) and a data file of 4-byte values.

MBF: byte 3 is the exponent (0 for the value 0), byte 2 the sign bit and
the top 7 mantissa bits, bytes 1 and 0 the rest of the mantissa; the IEEE
single with the same sign and mantissa bits has the exponent minus 2.
Every packed value is checked against Python's own arithmetic:
(-1)^sign * (1 + mantissa / 2^23) * 2^(exponent - 129).

    python3 make_marrowby_fixtures.py   # in dbengine/tests/data
"""

import math
import os
import shutil
import struct

HERE = os.path.dirname(os.path.abspath(__file__))
MISSING = struct.unpack("<f", struct.pack("<f", 1e-37))[0]


def mbf(x):
    single = struct.unpack("<f", struct.pack("<f", x))[0]
    if single == 0.0:
        return b"\0\0\0\0"
    bits = struct.unpack("<I", struct.pack("<f", single))[0]
    sign, exponent, mantissa = bits >> 31, (bits >> 23) & 0xFF, bits & 0x7FFFFF
    assert 0 < exponent < 254, "outside the normal range of both forms"
    packed = bytes([mantissa & 0xFF, (mantissa >> 8) & 0xFF, (sign << 7) | (mantissa >> 16), exponent + 2])
    value = -1.0 if packed[2] & 0x80 else 1.0
    m = ((packed[2] & 0x7F) << 16) | (packed[1] << 8) | packed[0]
    value *= math.ldexp(1.0 + m / 2.0 ** 23, packed[3] - 129)
    assert value == single, (x, value, single)
    return packed


def ieee(x):
    return struct.pack("<f", x)


def period(year, p):
    return (year - 1900) * 100 + p


class Volume:
    def __init__(self, packed):
        self.keys, self.index, self.data = [], b"", b""
        self.packed = packed

    def add(self, name, code, first, last, values, text, position_as_mbf):
        position = len(self.data) // 4 + 1
        record = struct.pack("<bbhhh", code, 0, first, last, 0)
        record += mbf(position) if position_as_mbf else struct.pack("<i", position)
        record += text.encode().ljust(72, b"\0")[:72]
        assert len(record) == 84
        self.index += record
        self.data += b"".join(self.packed(v) for v in values)
        self.keys.append("%s %d" % (name, len(self.index) // 84))

    def write(self, stem, data_extension, end_mark=False):
        with open(stem + ".key", "w", newline="") as f:
            f.write("".join(k + "\r\n" for k in self.keys))
            if end_mark:
                f.write("\x1a\r\n")
        with open(stem + ".ind", "wb") as f:
            f.write(self.index)
        with open(stem + data_extension, "wb") as f:
            f.write(self.data)


def fresh(folder):
    path = os.path.join(HERE, folder)
    shutil.rmtree(path, ignore_errors=True)
    os.makedirs(path)
    return path


def kvb():
    path = fresh("marrowby_kvb")
    with open(os.path.join(path, "tspbse.dir"), "w", newline="") as f:
        f.write("C:\\KVB\\MARR\r\nalpha\r\nMONEY\r\n ZZZZ \r\n\r\nIGNORED\r\n")
    one = Volume(mbf)
    one.add("AAA", 5, period(1980, 1), period(1982, 1), [1.0, 2.0, 3.0], "Annual series", True)
    one.add("ALPHA", 3, 8001, 8003, [0.0, -1.5, 1e-37], "Monthly from 1980", True)
    one.write(os.path.join(path, "marr1"), ".dt")
    two = Volume(mbf)
    for name in ["GAQ", "GDP", "GDP1", "GDPX", "GDQ"]:
        two.add(name, 4, period(2000, 1), period(2000, 4), [1.0, 2.0, 3.0, 4.0], name + " quarterly", True)
    two.add("MB", 7, period(2000, 1), period(2000, 1), [1.0], "unknown frequency", True)
    two.add("MONEY", 3, 10412, 10501, [0.1, 1e6], "December 2004 on", True)
    two.write(os.path.join(path, "marr2"), ".dt", end_mark=True)
    three = Volume(mbf)
    three.add("ZZZZ", 5, period(1990, 1), period(1990, 1), [123.25], "last volume", True)
    three.write(os.path.join(path, "marr3"), ".dt")


def plain():
    path = fresh("marrowby_plain")
    with open(os.path.join(path, "marr.dir"), "w", newline="") as f:
        f.write("ZZ\r\n")
    one = Volume(ieee)
    one.add("Cpi", 4, period(1999, 3), period(2000, 2), [100.5, 101.25, MISSING, 103.0], "Prices", False)
    one.add("GDP", 5, period(2000, 1), period(2001, 1), [10.0, 11.0], "Output", False)
    one.write(os.path.join(path, "marr1"), ".db")


def single():
    path = fresh("marrowby_single")
    one = Volume(ieee)
    one.add("RATE", 3, 10001, 10003, [1.5, 2.5, 3.5], "January 2000 on", False)
    # A value position far past the end of the data file.
    one.index += struct.pack("<bbhhh", 3, 0, 10001, 10012, 0) + struct.pack("<i", 100000) + b"\0" * 72
    one.keys.append("FAR 2")
    one.keys.append("NORECORD 9")
    one.write(os.path.join(path, "marr"), ".db")


def there():
    path = fresh("marrowby_there")
    with open(os.path.join(path, "tspbse.dir"), "w", newline="") as f:
        f.write("D:\\MOVED\\MARR\r\nZZ\r\n")
    one = Volume(mbf)
    one.add("MOVED", 5, period(1970, 1), period(1971, 1), [7.0, 8.0], "after the move", True)
    one.write(os.path.join(path, "marr1"), ".dt")


def main():
    for x in [1.0, -1.5, 0.1, 1e6, 123.25, 1e-37, 1.0e38, -2.0 ** -120]:
        mbf(x)
    kvb()
    plain()
    single()
    there()


if __name__ == "__main__":
    main()
