#!/usr/bin/python3
"""Writes least_squares.csv: 100 observations of y, x1 and x2 (made from
fixed formulas, no random numbers) and, on its last line, the least-squares
coefficients of y on a constant, x1 and x2 by numpy.linalg.lstsq.

The automation test puts the data into a running program as a group,
estimates the equation there and compares the program's coefficients with
these. Run with Debian's python (/usr/bin/python3) and numpy.
"""

import math
import os

import numpy

rows = []
for t in range(1, 101):
    x1 = math.sin(0.37 * t) + 0.01 * t
    x2 = math.cos(0.11 * t * t) * 2.0
    noise = 0.25 * math.sin(7.3 * t + 1.0) * math.cos(2.9 * t)
    y = 1.5 + 2.0 * x1 - 0.75 * x2 + noise
    rows.append((y, x1, x2))

data = numpy.array(rows)
design = numpy.column_stack([numpy.ones(len(rows)), data[:, 1], data[:, 2]])
coefficients, _, _, _ = numpy.linalg.lstsq(design, data[:, 0], rcond=None)

here = os.path.dirname(os.path.abspath(__file__))
with open(os.path.join(here, "least_squares.csv"), "w") as out:
    out.write("y,x1,x2\n")
    for y, x1, x2 in rows:
        out.write("%.17g,%.17g,%.17g\n" % (y, x1, x2))
    out.write("coefficients,%.17g,%.17g,%.17g\n" % tuple(coefficients))
