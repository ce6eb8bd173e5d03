#!/usr/bin/env python3
"""Writes long_name.sav, an uncompressed SPSS system file built byte by byte
to the format's layout: one numeric variable whose short name V1 stands for
the 64-character long name of the long-names record (subtype 13), which is
as long as the format holds, and two cases, 1.5 and 2.5. Run by hand; the
output is committed."""

import os
import struct
long = "a_variable_name_of_sixty_four_characters_as_spss_holds_them_abcd"
assert len(long) == 64
out = bytearray()
out += b"$FL2" + b"@(#) hand-made system file".ljust(60)
out += struct.pack("<iiiii", 2, 1, 0, 0, 2) + struct.pack("<d", 100.0)
out += b"01 Jan 20" + b"00:00:00" + b"".ljust(64) + b"\0\0\0"
assert len(out) == 176
fmt = (5 << 16) | (8 << 8) | 2
out += struct.pack("<iiiiii", 2, 0, 0, 0, fmt, fmt) + b"V1".ljust(8)
text = ("V1=" + long).encode("ascii")
out += struct.pack("<iiii", 7, 13, 1, len(text)) + text
out += struct.pack("<ii", 999, 0)
out += struct.pack("<dd", 1.5, 2.5)
open(os.path.join(os.path.dirname(os.path.abspath(__file__)), "long_name.sav"), "wb").write(out)
