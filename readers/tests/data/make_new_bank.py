#!/usr/bin/env python3
"""The bytes of a new bank file, from the header table of the file format.

One 256-byte block: chain id 1, next block 0, then at data offsets 0 the
creation stamp, 4 sixteen blanks (the label), 20 the description block 0,
24 the modification stamp, 28 the chain counter 1, 32 the block count 1,
36 a reserved 0, 40 the version root 0, 44 four zero bytes; the rest zero.
Stamps are (year - 1980) * 512 + month * 32 + day for 17 May 2023, the date
of the tests' fixed clock. Writes new_bank.hex, 32 bytes a line.
"""
import struct

STAMP = (2023 - 1980) * 512 + 5 * 32 + 17

data = struct.pack("<i", STAMP) + b" " * 16 + struct.pack("<iiiiiii", 0, STAMP, 1, 1, 0, 0, 0)
block = struct.pack("<ii", 1, 0) + data.ljust(248, b"\0")
assert len(block) == 256
with open("new_bank.hex", "w") as out:
    for i in range(0, 256, 32):
        out.write(block[i:i + 32].hex() + "\n")
