#!/usr/bin/env python3
"""Writes folding_cases.tsv: constant expressions over small fractions with
their exact values, computed with Python's fractions module, for the test of
constant folding.

Each line: expression text, TAB, the value as the library prints it after
evaluation: an integer as "n", any other fraction as "(p/q)".

The operands are kept small enough that every partial result of the folding
(a sum or product of any subset of the terms of one sum or product, a power)
fits in 32 bits, so the library must fold every case exactly.
"""

import random
from fractions import Fraction

LIMIT = 2**31 - 1
rng = random.Random(20240611)


def leaf():
    n = rng.randint(0, 12)
    if rng.random() < 0.5:
        d = rng.randint(1, 9)
        return f"{n}/{d}", Fraction(n, d), max(n, d, 1)
    return str(n), Fraction(n), max(n, 1)


def expression(depth):
    """(text, value, bound): bound limits every partial result of folding."""
    if depth == 0 or rng.random() < 0.25:
        return leaf()
    kind = rng.choice(["+", "-", "*", "/", "^", "neg"])
    if kind == "neg":
        t, v, b = expression(depth - 1)
        return f"-({t})", -v, b
    if kind == "^":
        t, v, b = expression(depth - 1)
        k = rng.randint(-2, 3)
        if v == 0 and k < 0:
            k = 2
        return f"({t})^{k}" if k >= 0 else f"({t})^({k})", v**k, b ** max(abs(k), 1)
    lt, lv, lb = expression(depth - 1)
    rt, rv, rb = expression(depth - 1)
    if kind == "/" and rv == 0:
        kind = "*"
    value = {"+": lv + rv, "-": lv - rv, "*": lv * rv, "/": lv / rv if rv else None}[kind]
    bound = (2 if kind in "+-" else 1) * lb * rb
    return f"({lt}) {kind} ({rt})", value, bound


def printed(v):
    return str(v.numerator) if v.denominator == 1 else f"({v.numerator}/{v.denominator})"


cases = []
while len(cases) < 300:
    text, value, bound = expression(rng.randint(1, 4))
    if bound * bound > LIMIT:
        continue
    cases.append((text, printed(value)))

with open("folding_cases.tsv", "w") as out:
    for text, expected in cases:
        out.write(f"{text}\t{expected}\n")
