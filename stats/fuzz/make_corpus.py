#!/usr/bin/env python3
"""Writes the seeds of critical_value_table_fuzz: bytes 0..2 are the codes
n, s, d; bit 0 of byte 3 pads the rest with zeros to the file's size."""

import os
import struct

FOLDER = os.path.join("corpus", "critical_value_table")


def seed(name, n, s, d, pad, body=b""):
    with open(os.path.join(FOLDER, name), "wb") as f:
        f.write(bytes([n, s, d, pad]) + body)


def header_pairs():
    return b"".join(struct.pack("<dd", i, -i) for i in range(221))


os.makedirs(FOLDER, exist_ok=True)
# Block 0 (model 2, three coefficients) right after the header pairs.
seed("block0", 1, 1, 1, 1, header_pairs() + struct.pack("<4i", 7, 8, 2, 20) + struct.pack("<4d", 1, 2, 3, 4))
# Block 2 with a model code that disagrees with its width.
seed("block2_bad_model", 1, 1, 3, 1, header_pairs())
seed("short_file", 3, 2, 4, 0, header_pairs()[:100])
seed("codes_out_of_range", 13, 3, 5, 1)
