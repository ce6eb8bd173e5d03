#!/usr/bin/env python3
"""Writes the seeds of factor_records_fuzz: byte 0 chooses the record (0 the
factor object, 1 its results, 2 the rotation results), then patches of three
bytes (offset low, offset high, value) of that record's fixed part. The
offsets follow the records' field lists: record 109 has its option count at
37, record 110 its header-line count at 253, record 111 its history count at
106."""

import os

DIR = os.path.join("corpus", "factor_records")


def seed(name, choice, patches=()):
    data = bytes([choice])
    for offset, value in patches:
        data += bytes([offset & 0xFF, offset >> 8, value])
    with open(os.path.join(DIR, name), "wb") as f:
        f.write(data)


os.makedirs(DIR, exist_ok=True)
seed("object", 0)
seed("results", 1)
seed("rotation", 2)
seed("object_21_options", 0, [(37, 21)])
seed("object_negative_count", 0, [(38, 0xFF)])
seed("object_estimated_2", 0, [(37 + 2 + 2 * 18, 2)])
seed("results_11_lines", 1, [(253, 11)])
seed("results_method_9", 1, [(140, 9)])
seed("results_observed_gone", 1, [(4, 0), (5, 0)])
seed("rotation_11_rotations", 2, [(106, 11)])
seed("rotation_best_start_7", 2, [(26, 7)])
seed("rotation_transform_type", 2, [(8, 14)])
