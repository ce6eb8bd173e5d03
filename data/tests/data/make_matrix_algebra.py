#!/usr/bin/env python3
"""Reference values for the matrix algebra tests (matrix_algebra.txt).

Blocks are "name rows columns" followed by the values column by column:
- sym5: a random symmetric 5 x 5 matrix; eigvals5 its eigenvalues ascending
  and eigvecs5 its eigenvectors (numpy eigh, columns up to sign).
- X, y: a regression whose third and fourth regressors are identical;
  beta_kept: numpy lstsq on the kept columns (constant, x1, x2).
"""
import numpy as np

rng = np.random.default_rng(20261218)
out = []


def block(name, m):
    m = np.atleast_2d(np.asarray(m, dtype=float))
    out.append(f"{name} {m.shape[0]} {m.shape[1]}")
    out.append(" ".join(repr(float(v)) for v in m.flatten(order="F")))


a = rng.normal(size=(5, 5))
s = (a + a.T) / 2
w, v = np.linalg.eigh(s)
block("sym5", s)
block("eigvals5", w.reshape(-1, 1))
block("eigvecs5", v)

n = 12
x1 = rng.normal(size=n)
x2 = rng.normal(size=n)
X = np.column_stack([np.ones(n), x1, x2, x2])
y = 1.0 + 2.0 * x1 - 0.5 * x2 + 0.1 * rng.normal(size=n)
beta, *_ = np.linalg.lstsq(X[:, :3], y, rcond=None)
block("X", X)
block("y", y.reshape(-1, 1))
block("beta_kept", beta.reshape(-1, 1))

with open("matrix_algebra.txt", "w") as f:
    f.write("\n".join(out) + "\n")
