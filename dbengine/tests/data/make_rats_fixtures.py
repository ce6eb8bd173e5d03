#!/usr/bin/env python3
"""Writes the damaged RATS data files of the driver tests, block by block
from the file layout: 256-byte blocks, block n at byte (n - 1) * 256, the
header in block 1, one directory block per series in a linked list and
chains of data blocks of 31 doubles.

    python3 make_rats_fixtures.py   # in dbengine/tests/data
"""

import os
import struct

BLOCK = 256
HERE = os.path.dirname(os.path.abspath(__file__))


def header(series, blocks, first, free, last, magic=b"RAT4"):
    b = bytearray(BLOCK)
    b[0:4] = magic
    struct.pack_into("<i", b, 6, series)
    struct.pack_into("<i", b, 22, blocks)
    struct.pack_into("<iii", b, 30, first, free, last)
    return b


def directory(name, previous, nxt, first_data, count, cls=2, number=1, year=1990, period=1):
    b = bytearray(BLOCK)
    struct.pack_into("<ii", b, 0, previous, nxt)
    struct.pack_into("<i", b, 12, first_data)
    b[16:32] = name.ljust(16).encode()
    struct.pack_into("<h", b, 42, cls)
    struct.pack_into("<i", b, 44, number)
    struct.pack_into("<hhh", b, 50, year, period, 0)
    struct.pack_into("<i", b, 56, count)
    b[70:246] = b" " * 176
    return b


def data(previous, nxt, values):
    b = bytearray(BLOCK)
    struct.pack_into("<ii", b, 0, previous, nxt)
    for i, v in enumerate(values):
        struct.pack_into("<d", b, 8 + 8 * i, v)
    return b


def write(name, blocks):
    with open(os.path.join(HERE, name), "wb") as f:
        for b in blocks:
            assert len(b) == BLOCK
            f.write(b)


def main():
    # A header that is no RATS header, and one of another version.
    write("rats_wrong_magic.rat", [header(0, 1, 0, 0, 0, magic=b"RAX4")])
    write("rats_version_5.rat", [header(0, 1, 0, 0, 0, magic=b"RAT5")])
    # Two series whose next links point at each other.
    write("rats_series_list_loop.rat", [
        header(2, 3, 2, 0, 3),
        directory("A", 0, 3, 0, 0),
        directory("B", 2, 2, 0, 0),
    ])
    # A series of 40 values whose second data block links back to the first.
    write("rats_data_chain_loop.rat", [
        header(1, 4, 2, 0, 2),
        directory("LOOPED", 0, 0, 3, 40),
        data(0, 4, [float(i) for i in range(31)]),
        data(3, 3, [float(i) for i in range(31, 40)]),
    ])
    # The first series lies in block 9 of a file of 3 blocks.
    write("rats_link_outside.rat", [
        header(1, 3, 9, 0, 9),
        directory("A", 0, 0, 0, 0),
        data(0, 0, []),
    ])
    # 40 values promised, one data block given.
    write("rats_short_chain.rat", [
        header(1, 3, 2, 0, 2),
        directory("SHORT", 0, 0, 3, 40),
        data(0, 0, [1.0] * 31),
    ])


if __name__ == "__main__":
    main()
