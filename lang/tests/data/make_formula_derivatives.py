#!/usr/bin/env python3
"""Reference derivatives and linear coefficients for formula_matrix_test.cpp,
computed with SymPy: each model-like formula is differentiated by the
coefficients c1 and c2 (and, when it is linear in them, its coefficients are
read off), then evaluated at the test page's data at observation 4 (x = 2.2,
y = 0.9 + 4 * 0.4) with c1 = 0.5 and c2 = -1.25. Writes
formula_derivatives_reference.inc beside this script: one initializer
{formula, variable index, value of the derivative} per line, values to 17
significant digits.
"""

import os

import sympy as sp

c1, c2, x, y = sp.symbols("c1 c2 x y")
FORMULAS = [
    ("c(1) + c(2) * x", c1 + c2 * x),
    ("exp(c(1) * x) * c(2)", sp.exp(c1 * x) * c2),
    ("c(1) * log(y) + x ^ c(2)", c1 * sp.log(y) + x**c2),
    ("(y - c(1) * x) ^ 2 / c(2)", (y - c1 * x) ** 2 / c2),
]
AT = {x: sp.Rational(22, 10), y: sp.Rational(9, 10) + 4 * sp.Rational(4, 10), c1: sp.Rational(1, 2),
      c2: sp.Rational(-5, 4)}


def main():
    lines = []
    for text, f in FORMULAS:
        for k, v in enumerate((c1, c2)):
            d = sp.diff(f, v)
            lines.append('{"%s", %d, %s},' % (text, k, sp.N(d.subs(AT), 17)))
    out = os.path.join(os.path.dirname(os.path.abspath(__file__)), "formula_derivatives_reference.inc")
    with open(out, "w") as f:
        f.write("// Written by make_formula_derivatives.py.\n" + "\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
