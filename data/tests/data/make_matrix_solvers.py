#!/usr/bin/env python3
"""Reference values for the solver, norm and shaping tests (matrix_solvers.txt).

Blocks are "name rows columns" followed by the values column by column:
- A, Ainv, b, x: a general 3 x 3 system (numpy inv and solve).
- norms22: [[1, -2], [3, 4]] with norm_fro, norm_1, norm_inf, norm_2 and its
  condition numbers cond_1, cond_inf, cond_2 (numpy norm and cond).
- indef3, det_indef3: an indefinite symmetric matrix and its determinant.
- spd3, det_spd3, spd3inv, spd3rhs, spd3sol: a positive definite matrix,
  its determinant, inverse and a solve (numpy det, inv, solve).
- ls_X, ls_beta: a consistent 3 x 2 regression (y = X beta exactly).
- ls2_X, ls2_y, ls2_beta: an inconsistent 5 x 3 one (numpy lstsq).
- mom_X, mom3_012, mom4_0122: cross moments of columns, mean of products.
"""
import numpy as np

rng = np.random.default_rng(20261218)
out = []


def block(name, m):
    m = np.atleast_2d(np.asarray(m, dtype=float))
    out.append(f"{name} {m.shape[0]} {m.shape[1]}")
    out.append(" ".join(repr(float(v)) for v in m.flatten(order="F")))


A = np.array([[4.0, -2.0, 1.0], [3.0, 6.0, -4.0], [2.0, 1.0, 8.0]])
b = np.array([[12.0], [-25.0], [32.0]])
block("A", A)
block("Ainv", np.linalg.inv(A))
block("b", b)
block("x", np.linalg.solve(A, b))

N = np.array([[1.0, -2.0], [3.0, 4.0]])
block("norms22", N)
block("norm_fro", np.linalg.norm(N, "fro"))
block("norm_1", np.linalg.norm(N, 1))
block("norm_inf", np.linalg.norm(N, np.inf))
block("norm_2", np.linalg.norm(N, 2))
block("cond_1", np.linalg.cond(N, 1))
block("cond_inf", np.linalg.cond(N, np.inf))
block("cond_2", np.linalg.cond(N, 2))

indef = np.array([[2.0, 1.0, 0.0], [1.0, -3.0, 2.0], [0.0, 2.0, 1.0]])
block("indef3", indef)
block("det_indef3", np.linalg.det(indef))

spd = np.array([[4.0, 1.0, 0.5], [1.0, 3.0, -0.5], [0.5, -0.5, 2.0]])
block("spd3", spd)
block("det_spd3", np.linalg.det(spd))
block("spd3inv", np.linalg.inv(spd))
rhs = np.array([[1.0], [2.0], [3.0]])
block("spd3rhs", rhs)
block("spd3sol", np.linalg.solve(spd, rhs))

X = np.array([[1.0, 2.0], [1.0, -1.0], [1.0, 4.0]])
beta = np.array([[1.5], [-2.0]])
block("ls_X", X)
block("ls_y", X @ beta)
block("ls_beta", beta)

X2 = rng.normal(size=(5, 3))
y2 = rng.normal(size=(5, 1))
block("ls2_X", X2)
block("ls2_y", y2)
block("ls2_beta", np.linalg.lstsq(X2, y2, rcond=None)[0])

M = rng.normal(size=(6, 3))
block("mom_X", M)
block("mom3_012", np.mean(M[:, 0] * M[:, 1] * M[:, 2]))
block("mom4_0122", np.mean(M[:, 0] * M[:, 1] * M[:, 2] ** 2))

with open("matrix_solvers.txt", "w") as f:
    f.write("\n".join(out) + "\n")
