#!/usr/bin/env python3
"""Writes the labelled Stata files import_attaches_value_maps.prg reads, as
pandas writes them: a categorical column goes out as its codes with value
labels of the column's name, in the format version 114 (Stata 10), the
oldest pandas writes. Run by hand; the outputs are committed, and the program checks
the labels against what is given below (codes from 0 in the order of the
categories)."""

import os

import pandas

os.chdir(os.path.dirname(os.path.abspath(__file__)))
frame = pandas.DataFrame({
    "f": pandas.Categorical(["low", "high", "low", "mid"], categories=["low", "mid", "high"]),
    "x": [1.5, 2.5, 3.5, 4.5],
})
frame.to_stata("pandas_labels_114.dta", version=114, write_index=False)
