#!/usr/bin/env python3
"""Prints the matrices of a level-4 MAT file as scipy.io.loadmat reads them:
one line per matrix, "name rows columns dtype" and its elements column by
column, each as Python writes a float (nan for NaN). The MAT tests read
back with it what the driver wrote."""

import sys

import scipy.io

data = scipy.io.loadmat(sys.argv[1])
for name in sorted(k for k in data if not k.startswith("__")):
    m = data[name]
    rows, columns = m.shape
    values = [repr(float(x)) for x in m.flatten(order="F")]
    print(name, rows, columns, m.dtype.str, *values)
