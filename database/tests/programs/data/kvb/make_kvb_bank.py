#!/usr/bin/env python3
"""Writes the small KVB Basic Economics databank of the tests.

TSPBSE.DIR names the base path "data/kvb/BANK" and two banks: bank 1 holds
the names up to GDP, bank 2 those up to ZZZ; BANK1.DIR names bank 1 alone. Values are old-style binary
singles, encoded here from their definition: value = (1 + m / 2^23) *
2^(e - 129) with the exponent byte e on top, the sign in bit 23 and the
mantissa m below; the word 0 is 0 and 0x06081CEA is NA.

usage: make_kvb_bank.py FOLDER
"""

import math
import struct
import sys

NA_WORD = 0x06081CEA


def mbf_word(value):
    if value is None:
        return NA_WORD
    if value == 0:
        return 0
    mantissa, exponent = math.frexp(abs(value))  # value = mantissa * 2^exponent, 0.5 <= mantissa < 1
    fraction = round((mantissa * 2 - 1) * (1 << 23))
    e = exponent - 1 + 129
    sign = 0x800000 if value < 0 else 0
    return (e << 24) | sign | fraction


# (name, frequency byte, first code, last code, description, values)
BANKS = [
    [
        ("CPI", 3, 8901, 8906, "Consumer prices", [100.5, 101.25, 102.0, None, 103.75, 104.0]),
        ("GDP", 4, 8903, 9002, "Gross domestic product", [1.0, -1.0, 0.0, None]),
    ],
    [
        ("WEIRD", 7, 8001, 8101, "A record of no known frequency", [1.0, 2.0]),
        ("HOUSING", 5, 8001, 8501, "Housing starts", [2.5, 3.0, 0.15625, -4.0, 1024.0, 7.0]),
    ],
]


def write_bank(folder, number, series):
    keys = bytearray()
    index = bytearray()
    data = bytearray()
    for name, frequency, first, last, description, values in series:
        keys += name.ljust(8).encode("ascii") + b"\0" * 7
        position = len(data) // 4 + 1
        record = bytearray(84)
        record[0] = frequency
        struct.pack_into("<hh", record, 2, first, last)
        struct.pack_into("<I", record, 8, mbf_word(float(position)))
        text = description.encode("ascii")[:72]
        record[12:12 + len(text)] = text
        index += record
        for v in values:
            data += struct.pack("<I", mbf_word(v))
    stem = f"{folder}/BANK{number}"
    for extension, content in ((".KEY", keys), (".IND", index), (".DT", data)):
        with open(stem + extension, "wb") as f:
            f.write(content)


def main():
    folder = sys.argv[1]
    assert mbf_word(1.0) == 0x81000000 and mbf_word(-1.0) == 0x81800000
    for number, series in enumerate(BANKS, start=1):
        write_bank(folder, number, series)
    with open(f"{folder}/TSPBSE.DIR", "w", newline="\r\n") as f:
        f.write("data/kvb/BANK\nGDP\nZZZ\n")
    # The first bank alone, for a conversion that meets no bad record.
    with open(f"{folder}/BANK1.DIR", "w", newline="\r\n") as f:
        f.write("data/kvb/BANK\nGDP\n")


if __name__ == "__main__":
    main()
