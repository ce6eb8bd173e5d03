#!/usr/bin/env python3
"""Reference derivative columns of the Thurber and MGH09 models at their
certified estimates, by central differences in 50-digit decimal arithmetic
(step 1e-20, so the truncation error is far below double precision): an
independent check of the closed forms the tests use.

Writes derivative_reference.csv: model,row,coefficient,value (coefficient
numbered from 1).  Run: python3 make_derivative_reference.py
"""
from decimal import Decimal as D, getcontext
import os

getcontext().prec = 50

THURBER_X = ["-3.067", "-2.981", "-2.921", "-2.912", "-2.840", "-2.797", "-2.702", "-2.699",
             "-2.633", "-2.481", "-2.363", "-2.322", "-1.501", "-1.460", "-1.274", "-1.212",
             "-1.100", "-1.046", "-0.915", "-0.714", "-0.566", "-0.545", "-0.400", "-0.309",
             "-0.109", "-0.103", "0.010", "0.119", "0.377", "0.790", "0.963", "1.006",
             "1.115", "1.572", "1.841", "2.047", "2.200"]
THURBER_B = ["1.2881396800E+03", "1.4910792535E+03", "5.8323836877E+02", "7.5416644291E+01",
             "9.6629502864E-01", "3.9797285797E-01", "4.9727297349E-02"]
MGH09_X = ["4.000000E+00", "2.000000E+00", "1.000000E+00", "5.000000E-01", "2.500000E-01",
           "1.670000E-01", "1.250000E-01", "1.000000E-01", "8.330000E-02", "7.140000E-02",
           "6.250000E-02"]
MGH09_B = ["1.9280693458E-01", "1.9128232873E-01", "1.2305650693E-01", "1.3606233068E-01"]


def thurber(b, x):
    return (b[0] + b[1] * x + b[2] * x * x + b[3] * x ** 3) / (1 + b[4] * x + b[5] * x * x + b[6] * x ** 3)


def mgh09(b, x):
    return b[0] * (x * x + x * b[1]) / (x * x + x * b[2] + b[3])


def columns(name, f, bs, xs, out):
    b0 = [D(v) for v in bs]
    h = D("1e-20")
    for row, xt in enumerate(xs):
        x = D(xt)
        for i in range(len(b0)):
            up = list(b0)
            down = list(b0)
            up[i] += h
            down[i] -= h
            d = (f(up, x) - f(down, x)) / (2 * h)
            out.write(f"{name},{row},{i + 1},{float(d):.17g}\n")


with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), "derivative_reference.csv"), "w") as out:
    out.write("model,row,coefficient,value\n")
    columns("thurber", thurber, THURBER_B, THURBER_X, out)
    columns("mgh09", mgh09, MGH09_B, MGH09_X, out)
