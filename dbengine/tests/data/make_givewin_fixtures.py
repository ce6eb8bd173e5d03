#!/usr/bin/env python3
"""Writes the GiveWin/PcGive fixtures of the driver tests that the driver
does not write itself: a database whose data file is text, information
files with a bad signature or version, and a variable line that promises
more values than its data file holds.

An information file is "pcgive 700", "data <data file>", header lines, then
variable lines ">name first-year first-period last-year last-period
frequency data-offset group dd-mm-yyyy hh:mm:ss" with ";" documentation
lines. A ".bn7" record is the marker CA BC F8 0B 7E DB 51 55, the int32
count, 12 name bytes, int16 frequency, first period, first year and 0, then
the doubles; the line's data offset is the position of the first double.

    python3 make_givewin_fixtures.py   # in dbengine/tests/data
"""

import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))
MARKER = bytes([0xCA, 0xBC, 0xF8, 0x0B, 0x7E, 0xDB, 0x51, 0x55])


def write(leaf, data, mode="w"):
    with open(os.path.join(HERE, leaf), mode, **({"newline": ""} if mode == "w" else {})) as f:
        f.write(data)


def record(name, frequency, first_period, first_year, values):
    head = MARKER + struct.pack("<i", len(values)) + name.encode()[:12].ljust(12, b"\0")
    head += struct.pack("<hhhh", frequency, first_period, first_year, 0)
    assert len(head) == 32
    return head + b"".join(struct.pack("<d", v) for v in values)


def main():
    # Text data: three values of X from the start of a line, then Y's two.
    text = "1.5 , . 2\r\nyes 4,5\r\n"
    write("givewin_text.dat", text)
    y_offset = text.index("4,5")
    write("givewin_text.in7",
          "pcgive 700\r\ndata \"givewin_text.dat\"\r\n;A text database\r\n;second line   \r\n"
          "not documentation\r\n"
          ">X   2000 1 2002 1  1 0  data  01-02-2003 04:05:06\r\n;Three values\r\n\r\n"
          ">Y   2000 1 2000 3  4 %d  data  01-02-2003 04:05:06\r\n" % y_offset)

    # Two values stored, 400 promised (1990Q1 to 2089Q4).
    data = record("GDP", 4, 1, 1990, [1.0, 2.0])
    write("givewin_too_many.bn7", data, "wb")
    write("givewin_too_many.in7",
          "pcgive 700\r\ndata givewin_too_many.bn7\r\n"
          ">GDP 1990 1 2089 4  4 32  data  01-02-2003 04:05:06\r\n")

    write("givewin_version_800.in7", "pcgive 800\r\ndata x.bn7\r\n")
    write("givewin_short_signature.in7", "pcgiv\r\ndata x.bn7\r\n")
    write("givewin_bad_stamp.in7",
          "pcgive 700\r\ndata givewin_too_many.bn7\r\n"
          ">GDP 1990 1 1990 2  4 32  data  31-02-2003 04:05:06\r\n")


if __name__ == "__main__":
    main()
