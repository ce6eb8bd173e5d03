#!/usr/bin/env python3
"""Writes the TRAMO input files that tramoseats_input.prg and tramo_opt.prg
must leave in the temporary folder, from the rules of the input files: the
title, "n year period frequency", one line per observation ("%.12g", NA as
-99999), then "$INPUT " + the option text + ", $"; CR LF after every line."""

import math
import os


def write(program, values, header, option_text):
    folder = os.path.join(program + ".expected", ".tmp", "tamrix-seas-XXXXXX", "TRAMO")
    os.makedirs(folder, exist_ok=True)
    lines = ["txtramo", header]
    lines += [" -99999" if v is None else " %.12g" % v for v in values]
    lines.append("$INPUT " + option_text + ", $")
    with open(os.path.join(folder, "serie"), "wb") as f:
        f.write("".join(line + "\r\n" for line in lines).encode("ascii"))


monthly = [None if t == 4 else 100 + t + 5 * math.sin(t) for t in range(36)]
write("tramoseats_input", monthly, "36 1990 1 12",
      "mq=12 lam=-1 npred=8 inic=3 idif=3 iatip=1 aio=0 seats=2")
write("tramoseats_input_spelled", monthly, "36 1990 1 12",
      "mq=12 lam=0 npred=12 inic=3 idif=3 iatip=1 aio=0 seats=2")
# 1990q2 to 2000q1 of a page starting in 1990q1: @trend runs from 1.
quarterly = [t / 4 for t in range(1, 41)]
write("tramo_opt", quarterly, "40 1990 2 4", "MQ=12 LAM=-1")
