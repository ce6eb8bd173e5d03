#!/usr/bin/env python3
"""Seeds the stacked-file fuzz targets: the fixtures of the stacked-file
tests (dbengine/tests/data, written by make_stacked_fixtures.py), each
copied into the corpus folder of its format, plus a few short cuts of them
that end inside a record."""

import os
import shutil

HERE = os.path.dirname(os.path.abspath(__file__))
DATA = os.path.join(HERE, "..", "tests", "data")

for leaf in sorted(os.listdir(DATA)):
    ext = os.path.splitext(leaf)[1][1:]
    if ext not in ("edp", "tsd", "trl", "tsp", "mat", "dds"):
        continue
    folder = os.path.join(HERE, "corpus", "stacked_" + ext)
    os.makedirs(folder, exist_ok=True)
    shutil.copyfile(os.path.join(DATA, leaf), os.path.join(folder, leaf))
    with open(os.path.join(DATA, leaf), "rb") as f:
        data = f.read()
    if len(data) > 40:
        with open(os.path.join(folder, "cut_" + leaf), "wb") as f:
            f.write(data[: len(data) * 2 // 3])
