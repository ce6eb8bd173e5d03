#!/usr/bin/env python3
"""Writes the seeds of xport_records_fuzz: transport library records built
with struct from the record layout (headers, NAMESTRs, observations)."""

import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))
LIBRARY = b"HEADER RECORD*******LIBRARY HEADER RECORD!!!!!!!000000000000000000000000000000  "
MEMBER = b"HEADER RECORD*******MEMBER  HEADER RECORD!!!!!!!000000000000000001600000000140  "
DSCRPTR = b"HEADER RECORD*******DSCRPTR HEADER RECORD!!!!!!!000000000000000000000000000000  "
OBS = b"HEADER RECORD*******OBS     HEADER RECORD!!!!!!!000000000000000000000000000000  "
STAMP = b"05JAN11:14:30:00"


def padded(data):
    return data + b" " * (-len(data) % 80)


def namestr_header(count):
    return b"HEADER RECORD*******NAMESTR HEADER RECORD!!!!!!!00000" + b"%05d" % count + \
        b"00000000000000000000  "


def namestr(ntype, nlng, number, name, label, nform, npos, length=140):
    head = struct.pack(">hhhh8s40s8shhhh8shhi", ntype, 0, nlng, number, name.ljust(8),
                       label.ljust(40), nform.ljust(8), 8, 0, 1, 0, b" " * 8, 8, 0, npos)
    return head + bytes(length - len(head))


def library(variables, rows, length=140):
    member = MEMBER if length == 140 else MEMBER[:73] + b"00136  "
    out = padded(LIBRARY) + padded(b"SAS     SAS     SASLIB  6.06    MAC0.0.0" + b" " * 24 + STAMP)
    out += padded(STAMP) + member + DSCRPTR
    out += padded(b"SAS     DATA1   SASDATA 6.06    " + b" " * 32 + STAMP) + padded(STAMP)
    out += namestr_header(len(variables)) + padded(b"".join(
        namestr(*v, length=length) for v in variables)) + OBS
    return out + padded(b"".join(rows))


IBM_ONE = bytes([0x41, 0x10, 0, 0, 0, 0, 0, 0])
SEEDS = {
    "two_numbers": library([(1, 8, 1, b"X", b"first", b"BEST", 0), (1, 4, 2, b"D", b"", b"DATE", 8)],
                           [IBM_ONE + IBM_ONE[:4]] * 3),
    "text_column_136": library([(2, 5, 1, b"NAME", b"who", b"", 0)], [b"alpha", b"beta "], 136),
    "special_missing": library([(1, 8, 1, b"Y", b"", b"TIME", 0)], [b"A" + bytes(7), b"." + bytes(7)]),
    "bad_type": library([(3, 8, 1, b"Z", b"", b"", 0)], [IBM_ONE]),
}

folder = os.path.join(HERE, "corpus", "xport_records")
os.makedirs(folder, exist_ok=True)
for name, data in SEEDS.items():
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data)
