#!/usr/bin/env python3
"""Writes lying_case_count.sav: labelled.sav (two cases) with the case count
of its header (the 32-bit integer at byte 80) set to 2,000,000,000, as a
damaged or carelessly written file states it. Run by hand; the output is
committed."""

import os
import struct

os.chdir(os.path.dirname(os.path.abspath(__file__)))
data = bytearray(open("labelled.sav", "rb").read())
assert struct.unpack_from("<i", data, 80)[0] == 2
struct.pack_into("<i", data, 80, 2000000000)
open("lying_case_count.sav", "wb").write(data)
