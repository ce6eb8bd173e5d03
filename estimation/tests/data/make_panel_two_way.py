#!/usr/bin/env python3
"""Writes panel_two_way.txt: an unbalanced panel of 4 cross-sections over 5
periods with two data columns, its two-way within values and the SUR
transforms of its periods, computed with numpy from the textbook forms:

- the two-way within transformation on an unbalanced panel is the
  projection ML - ML DS (DS' ML DS)^+ DS' ML, with DL the dummies of the
  long dimension (periods here, as there are fewer cross-sections), DS
  those of the short one, ML = I - DL (DL'DL)^-1 DL', and ^+ the
  Moore-Penrose inverse (numpy.linalg.pinv);
- the SUR transform of a covariance S is inv(L) with S = L L'
  (numpy.linalg.cholesky); a period whose cross-sections are a subset p of
  all of them uses inv(chol(S[p, p])) placed at (p, p), zeros elsewhere.

Run: python3 make_panel_two_way.py > panel_two_way.txt
"""
import numpy as np

rng = np.random.default_rng(161)
N, T = 4, 5
# Missing cells: one cross-section lacks periods 2 and 5, another period 1,
# and period 4 holds a single cross-section.
missing = {(0, 1), (0, 4), (2, 0), (1, 3), (2, 3), (3, 3)}
cells = [(i, t) for i in range(N) for t in range(T) if (i, t) not in missing]
n = len(cells)
X = rng.normal(size=(n, 2)).round(3)

DL = np.zeros((n, T))
DS = np.zeros((n, N))
for o, (i, t) in enumerate(cells):
    DL[o, t] = 1.0
    DS[o, i] = 1.0
ML = np.eye(n) - DL @ np.linalg.inv(DL.T @ DL) @ DL.T
M = ML - ML @ DS @ np.linalg.pinv(DS.T @ ML @ DS) @ DS.T @ ML
W = M @ X

A = rng.normal(size=(N, N))
S = (A @ A.T + N * np.eye(N)).round(3)


def line(name, values):
    print(name + " " + " ".join(repr(float(v)) for v in np.ravel(values)))


line("cs", [i + 1 for i, _ in cells])
line("per", [t + 1 for _, t in cells])
line("x1", X[:, 0])
line("x2", X[:, 1])
line("within1", W[:, 0])
line("within2", W[:, 1])
line("sigma", [S[i, j] for j in range(N) for i in range(j, N)])
for t in range(T):
    present = [i for i in range(N) if (i, t) not in missing]
    P = np.zeros((N, N))
    sub = np.linalg.inv(np.linalg.cholesky(S[np.ix_(present, present)]))
    for a, i in enumerate(present):
        for b, j in enumerate(present):
            P[i, j] = sub[a, b]
    line("transform%d" % (t + 1), P)
