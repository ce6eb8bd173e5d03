#!/usr/bin/python3
"""Reference values of the cubic-spline frequency conversion (annual to
quarterly, each year's value placed at its fourth quarter) and of the
quadratic, average-matched conversion, computed independently with SciPy.

Writes between_pages_spline.tsv: method, quarter position, value."""
import numpy as np
from scipy.interpolate import CubicSpline

annual = [3.0, 7.0, 4.0, 9.0, 5.0]
knots = [4 * k + 3 for k in range(len(annual))]
spline = CubicSpline(knots, annual, bc_type="natural")

# Quadratic, average matched, on three years 2, 5, 3: the quadratic
# c0 + c1 j + c2 j^2 whose mean over each year's quarters j = 4i .. 4i+3
# equals that year's value.
years = [2.0, 5.0, 3.0]
rows = [[np.mean([j ** p for j in range(4 * i, 4 * i + 4)]) for p in range(3)] for i in range(3)]
coef = np.linalg.solve(np.array(rows), np.array(years))

with open("between_pages_spline.tsv", "w") as out:
    out.write("# method\tposition\tvalue (make_between_pages_spline.py)\n")
    for m in range(knots[0], knots[-1] + 1):
        out.write(f"spline\t{m}\t{float(spline(m)):.17g}\n")
    for j in range(12):
        out.write(f"quadratic\t{j}\t{coef[0] + coef[1] * j + coef[2] * j * j:.17g}\n")
