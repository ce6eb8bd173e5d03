#!/usr/bin/python3
"""Reference products of small matrices for matrix_products_test.cpp.

Run with Debian's python3 (numpy):  ./make_matrix_products.py > matrix_products.txt

Each block is a line "name rows columns" followed by one line of the
elements, column by column, with 17 significant digits. Inputs come from a
seeded generator, so the file is reproducible; the products are numpy's.
"""
import numpy as np

rng = np.random.default_rng(47)


def block(name, m):
    m = np.atleast_2d(np.asarray(m, dtype=float))
    print(f"{name} {m.shape[0]} {m.shape[1]}")
    print(" ".join(repr(float(v)) for v in m.flatten(order="F")))


def draw(rows, cols):
    return rng.uniform(-5.0, 5.0, size=(rows, cols))


A = draw(2, 3)
B = draw(3, 4)
P = draw(3, 2)
R = draw(4, 3)
half = draw(3, 3)
S = half + half.T
A2 = draw(2, 2)
B3 = draw(3, 1)
x = draw(3, 1)
y = draw(3, 1)
X = draw(100, 3)
w = rng.uniform(0.5, 2.0, size=(100, 1))

for name, m in [("A", A), ("B", B), ("P", P), ("R", R), ("S", S), ("A2", A2), ("B3", B3),
                ("x", x), ("y", y), ("X", X), ("w", w)]:
    block(name, m)

block("AB", A @ B)
block("PtB", P.T @ B)
block("ARt", A @ R.T)
block("PtRt", P.T @ R.T)
block("SB", S @ B)
block("SRt", S @ R.T)
block("AS", A @ S)
block("PtS", P.T @ S)
block("kronA2B3", np.kron(A2, B3))
block("kronA2S", np.kron(A2, S))
block("outerxy", x @ y.T)
block("dotxy", x.T @ y)
block("XtX", X.T @ X)
block("SS", S @ S)
block("XtWX", X.T @ (w * X))
