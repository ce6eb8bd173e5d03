#!/usr/bin/env python3
"""Reference values of the panel data-matrix algebra, from the stacked design.

The engine never forms the stacked design: it builds one group's block at a
time and accumulates. This script does the opposite. For a small unbalanced
panel (4 cross-sections, 5 periods, a hole in two cross-sections, one
cross-section with a single observation) it writes every expanded column of
the design explicitly, one row per sample observation, from closed forms:

  first differences    u_r - u_(r-1)
  orthogonal deviation sqrt((T-r)/(T-r+1)) * (u_(r-1) - mean(u_r .. u_(T-1)))

where u is the variable interacted with its group's indicator (a period
column's first observation contributes no entry under a transformation), and
a dynamic column (time t, lag L) holds the variable L places along the
cross-section's run for observations of time index t. Means are plain
averages over the design's rows, cross products are D'D over the whole
design, solutions come from Gauss-Jordan elimination and SUR transforms from
a Cholesky factor inverted by substitution. Plain Python only.

Run: python3 make_panel_algebra.py > panel_algebra.txt
Each output line is a name followed by its values (matrices column by
column, packed symmetric matrices as lower triangles column by column).
"""

import math

CS = [1, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 4]
PER = [1, 2, 3, 4, 5, 1, 2, 4, 5, 2, 3, 5, 3]
ROWS = len(CS)


def lcg(seed):
    state = seed
    while True:
        state = (state * 1103515245 + 12345) % 2147483648
        yield round(state / 2147483648.0 * 10.0 - 5.0, 3)


gen = lcg(20261219)
VARS = {name: [next(gen) for _ in range(ROWS)] for name in ("y", "x1", "x2", "x3", "z", "e")}
# Equal trailing values in cross-section 1, so that orthogonal deviations
# of x1 end in exact zeros.
VARS["x1"][3] = VARS["x1"][4] = VARS["x1"][2]

SECTIONS = sorted(set(CS))
PERIODS = sorted(set(PER))
N, P = len(SECTIONS), len(PERIODS)
RUNS = [[r for r in range(ROWS) if CS[r] == s] for s in SECTIONS]
PERIOD_OF = [PERIODS.index(p) for p in PER]
SECTION_OF = [SECTIONS.index(c) for c in CS]
TIME_OF = [0] * ROWS
for run in RUNS:
    for k, r in enumerate(run):
        TIME_OF[r] = PERIOD_OF[run[0]] + k
POS_IN_RUN = {r: k for run in RUNS for k, r in enumerate(run)}

KIND_CS, KIND_PER, KIND_DYN, KIND_COMMON = 0, 1, 2, 3
MINF, PINF = None, None


def layout(columns, transform):
    """columns: list of (variable, kind, transform, lagFrom, lagTo)."""
    order = [c for k in range(4) for c in range(len(columns)) if columns[c][1] == k]
    counts = [sum(1 for c in columns if c[1] == k) for k in range(4)]
    transformed = transform in (1, 2)
    active = list(range(P))
    if transformed:
        used = sorted({PERIOD_OF[r] for run in RUNS for r in run[1:]})
        active = [used.index(p) if p in used else -1 for p in range(P)]
    k_active = sum(1 for a in active if a >= 0)
    cols = []  # (position in order, kind, group, lag)
    c0, c1, c2 = counts[0], counts[1], counts[2]
    block0 = [None] * (c0 * N)
    for d in range(c0):
        for i in range(N):
            block0[i * c0 + d] = (d, 0, i, 0)
    block1 = [None] * (c1 * k_active)
    for d in range(c0, c0 + c1):
        for p in range(P):
            if active[p] >= 0:
                block1[active[p] * c1 + d - c0] = (d, 1, p, 0)
    block2 = []
    earliest, end = 0, P
    for t in range(P):
        for m in range(c2):
            src = c0 + c1 + m
            lo, hi = columns[order[src]][3], columns[order[src]][4]
            first = earliest - t if lo is None or t + lo < earliest else lo
            if lo is not None and t + lo >= end:
                continue
            if hi is not None and t + hi < earliest:
                continue
            last = end - t - 1 if hi is None or t + hi >= end else hi
            for lag in range(first, last + 1):
                block2.append((src, 2, t, lag))
    block3 = [(c0 + c1 + c2 + d, 3, -1, 0) for d in range(counts[3])]
    cols = block0 + block1 + block2 + block3
    starts = [0, len(block0), len(block0) + len(block1), len(block0) + len(block1) + len(block2), len(cols)]
    return order, cols, starts, active


def transform_rows(u, kind):
    """Rows 1.. of a transformed column of one run, from the closed forms."""
    t = len(u)
    if kind == 1:
        return [u[r] - u[r - 1] for r in range(1, t)]
    if kind == 2:
        out = []
        for r in range(1, t):
            later = u[r:]
            out.append(math.sqrt((t - r) / (t - r + 1)) * (u[r - 1] - sum(later) / len(later)))
        return out
    return u[1:]


def design(columns, transform):
    order, cols, starts, active = layout(columns, transform)
    first = 1 if transform in (1, 2) else 0
    rows = []  # (page row, section, period) of each design row
    for run in RUNS:
        for r in run[first:]:
            rows.append((r, SECTION_OF[r], PERIOD_OF[r]))
    mat = [[0.0] * len(rows) for _ in cols]
    for j, (src, kind, group, lag) in enumerate(cols):
        var, _, ctrans, _, _ = columns[order[src]]
        x = VARS[var]
        ri = 0
        for i, run in enumerate(RUNS):
            t = len(run)
            if kind == 0:
                u = [x[r] if i == group else 0.0 for r in run]
            elif kind == 1:
                u = [x[r] if PERIOD_OF[r] == group and (k >= 1 or not first) else 0.0 for k, r in enumerate(run)]
            elif kind == 3:
                u = [x[r] for r in run]
            if kind == 2:
                vals = []
                for k, r in enumerate(run):
                    v = 0.0
                    if TIME_OF[r] == group and 0 <= k + lag < t:
                        v = x[run[k + lag]]
                    vals.append(v)
                vals = vals[first:]
            elif first:
                vals = transform_rows(u, ctrans if kind != 1 or ctrans != 0 else 0)
            else:
                vals = u
            for v in vals:
                mat[j][ri] = v
                ri += 1
        assert ri == len(rows)
    return order, cols, starts, active, rows, mat


def packed(m):
    n = len(m)
    return [m[i][j] for j in range(n) for i in range(j, n)]


def cross(a, b):
    return [[sum(p * q for p, q in zip(ai, bj)) for bj in b] for ai in a]


def solve(a, c):
    n = len(a)
    m = [row[:] + [c[i]] for i, row in enumerate(a)]
    inv = [[1.0 if i == j else 0.0 for j in range(n)] for i in range(n)]
    for col in range(n):
        piv = max(range(col, n), key=lambda r: abs(m[r][col]))
        m[col], m[piv] = m[piv], m[col]
        inv[col], inv[piv] = inv[piv], inv[col]
        f = m[col][col]
        m[col] = [v / f for v in m[col]]
        inv[col] = [v / f for v in inv[col]]
        for r in range(n):
            if r != col and m[r][col] != 0.0:
                g = m[r][col]
                m[r] = [v - g * w for v, w in zip(m[r], m[col])]
                inv[r] = [v - g * w for v, w in zip(inv[r], inv[col])]
    return [m[i][n] for i in range(n)], inv


def cholesky_inverse(s):
    n = len(s)
    l = [[0.0] * n for _ in range(n)]
    for j in range(n):
        d = s[j][j] - sum(l[j][k] ** 2 for k in range(j))
        l[j][j] = math.sqrt(d)
        for i in range(j + 1, n):
            l[i][j] = (s[i][j] - sum(l[i][k] * l[j][k] for k in range(j))) / l[j][j]
    li = [[0.0] * n for _ in range(n)]
    for j in range(n):
        li[j][j] = 1.0 / l[j][j]
        for i in range(j + 1, n):
            li[i][j] = -sum(l[i][k] * li[k][j] for k in range(j, i)) / l[i][i]
    return li


def emit(name, values):
    print(name, " ".join(repr(float(v)) for v in values))


def group_means(mat, rows, which, count):
    out = []
    for j in range(len(mat)):
        for g in range(count):
            vals = [mat[j][k] for k, row in enumerate(rows) if row[which] == g]
            out.append((j, g, sum(vals) / len(vals) if vals else 0.0))
    # matrices column by column: column j holds the groups' means
    return [v for _, _, v in out]


def main():
    emit("cs", CS)
    emit("per", PER)
    for name in sorted(VARS):
        emit("data_" + name, VARS[name])
    # Regressors: period-specific x3, common x1, cross-section-specific x2.
    xcols = [("x3", KIND_PER, 0, 0, 0), ("x1", KIND_COMMON, 0, 0, 0), ("x2", KIND_CS, 0, 0, 0)]
    zcols = [("z", KIND_DYN, 0, MINF, -1), ("x1", KIND_COMMON, 0, 0, 0), ("x3", KIND_PER, 0, 0, 0),
             ("x2", KIND_CS, 0, 0, 0)]
    ycols = [("y", KIND_COMMON, 0, 0, 0)]
    ecols = [("e", KIND_COMMON, 0, 0, 0)]

    for tname, ttype in (("lev", 0), ("fd", 1), ("od", 2)):
        tx = [(v, k, ttype if k != KIND_DYN else 0, a, b) for v, k, _, a, b in xcols]
        order, cols, starts, active, rows, mat = design(tx, ttype)
        emit(tname + "_order", order)
        emit(tname + "_blockstart", starts)
        emit(tname + "_source", [c[0] for c in cols])
        emit(tname + "_group", [c[2] for c in cols])
        emit(tname + "_active", active)
        emit(tname + "_design", [v for col in mat for v in col])
        emit(tname + "_design_rows", [r[0] for r in rows])
        emit(tname + "_csmeans", group_means(mat, rows, 1, N))
        emit(tname + "_overall", [sum(c) / len(c) for c in mat])
        emit(tname + "_xx", packed(cross(mat, mat)))
    order, cols, starts, active, rows, zmat = design(zcols, 0)
    emit("z_blockstart", starts)
    emit("z_lag", [c[3] for c in cols])
    emit("z_group", [c[2] for c in cols])
    emit("z_design", [v for col in zmat for v in col])

    # Untransformed moments and work records.
    _, xc, _, _, rows, x = design(xcols, 0)
    _, _, _, _, _, y = design(ycols, 0)
    _, _, _, _, _, e = design(ecols, 0)
    k = len(x)
    emit("lev_permeans", group_means(x, rows, 2, P))
    xy = cross(x, y)
    emit("lev_xy", [r[0] for r in xy])
    b, inv = solve(cross(x, x), [r[0] for r in xy])
    emit("ls_b", b)
    emit("ls_cov", [inv[i][j] for j in range(k) for i in range(k)])

    def by_group(mat, which, g):
        return [[v for v, row in zip(col, rows) if row[which] == g] for col in mat]

    def full_block(mat, which, g):
        other = 2 if which == 1 else 1
        count = P if which == 1 else N
        out = [[0.0] * count for _ in mat]
        for j, col in enumerate(mat):
            for v, row in zip(col, rows):
                if row[which] == g:
                    out[j][row[other]] = v
        return out

    # Sandwich over cross-sections with a periods x periods S.
    s = [[(1.0 + i + j) / 10.0 + (2.0 if i == j else 0.0) for j in range(P)] for i in range(P)]
    emit("sandwich_s", packed(s))
    acc = [[0.0] * k for _ in range(k)]
    score = [[0.0] * k for _ in range(k)]
    resw = [[0.0] * k for _ in range(k)]
    for i in range(N):
        blk = full_block(x, 1, i)
        eb = full_block(e, 1, i)[0]
        sb = [[sum(s[r][q] * col[q] for q in range(P)) for r in range(P)] for col in blk]
        for a in range(k):
            for c in range(k):
                acc[a][c] += sum(p * q for p, q in zip(blk[a], sb[c]))
        sc = [sum(p * q for p, q in zip(col, eb)) for col in blk]
        for a in range(k):
            for c in range(k):
                score[a][c] += sc[a] * sc[c]
    for a in range(k):
        for c in range(k):
            resw[a][c] = sum(x[a][r] * x[c][r] * e[0][r] ** 2 for r in range(len(rows)))
    emit("sandwich", packed(acc))
    emit("score_cs", packed(score))
    emit("resweighted_sq", packed(resw))
    emit("resweighted_abs", packed([[sum(x[a][r] * x[c][r] * abs(e[0][r]) for r in range(len(rows)))
                                     for c in range(k)] for a in range(k)]))
    # Residual covariance across cross-sections, groups by period.
    cov = [[0.0] * N for _ in range(N)]
    for p in range(P):
        blk = full_block(e, 2, p)[0]
        for i in range(N):
            for j in range(N):
                cov[i][j] += blk[i] * blk[j]
    emit("groupcov_cs", packed(cov))
    emit("groupss_by_cs", [sum(v * v for v, row in zip(e[0], rows) if row[1] == i) for i in range(N)])
    emit("groupss_by_per", [sum(v * v for v, row in zip(e[0], rows) if row[2] == p) for p in range(P)])

    # Work records applied to the untransformed regressors.
    csm = [[sum(v for v, row in zip(col, rows) if row[1] == i) / sum(1 for row in rows if row[1] == i)
            for i in range(N)] for col in x]
    perm = [[sum(v for v, row in zip(col, rows) if row[2] == p) / sum(1 for row in rows if row[2] == p)
             for p in range(P)] for col in x]
    overall = [sum(col) / len(col) for col in x]
    weights = [0.5, 1.5, 2.0, 0.25]
    pweights = [1.0, 0.5, 2.0, 1.5, 0.75]
    theta = 0.4
    within = [[v - csm[j][row[1]] + overall[j] for v, row in zip(col, rows)] for j, col in enumerate(x)]
    quasi = [[(v - theta * csm[j][row[1]]) * weights[row[1]] for v, row in zip(col, rows)]
             for j, col in enumerate(x)]
    perw = [[(v - perm[j][row[2]]) * pweights[row[2]] for v, row in zip(col, rows)] for j, col in enumerate(x)]
    for name, adj in (("within", within), ("quasi", quasi), ("perw", perw)):
        emit(name + "_design", [v for col in adj for v in col])
        emit(name + "_xx", packed(cross(adj, adj)))
    # Cross-section SUR: each period's rows premultiplied by the inverse
    # Cholesky factor of the covariance of the cross-sections present.
    sigma = [[(2.0 if i == j else 0.0) + 0.3 * (i + 1) * (j + 1) / 4.0 for j in range(N)] for i in range(N)]
    emit("sur_sigma", packed(sigma))
    sur_rows = [[0.0] * len(rows) for _ in x]
    sur_xx = [[0.0] * k for _ in range(k)]
    for p in range(P):
        present = [i for i in range(N) if any(row[1] == i and row[2] == p for row in rows)]
        li = cholesky_inverse([[sigma[a][b] for b in present] for a in present])
        for j, col in enumerate(x):
            vals = {row[1]: v for v, row in zip(col, rows) if row[2] == p}
            w = [sum(li[a][c] * vals[present[c]] for c in range(len(present))) for a in range(len(present))]
            for a, i in enumerate(present):
                ri = next(n for n, row in enumerate(rows) if row[1] == i and row[2] == p)
                sur_rows[j][ri] = w[a]
    emit("sur_design", [v for col in sur_rows for v in col])
    emit("sur_xx", packed(cross(sur_rows, sur_rows)))

    # Instrumental variables with a diagonal weighting of the instruments.
    _, _, _, _, _, z = design(zcols, 0)
    kz = len(z)
    w = [[(1.0 / (1.0 + i)) if i == j else 0.0 for j in range(kz)] for i in range(kz)]
    zx = cross(z, x)
    zy = [r[0] for r in cross(z, y)]
    a = [[sum(zx[i][p] * w[i][i] * zx[i][q] for i in range(kz)) for q in range(k)] for p in range(k)]
    c = [sum(zx[i][p] * w[i][i] * zy[i] for i in range(kz)) for p in range(k)]
    biv, _ = solve(a, c)
    emit("iv_zx", [zx[i][j] for j in range(k) for i in range(kz)])
    emit("iv_b", biv)
    # Centred sum of squares of y after cross-section fixed effects.
    ym = [sum(v for v, row in zip(y[0], rows) if row[1] == i) / sum(1 for row in rows if row[1] == i)
          for i in range(N)]
    ydm = [v - ym[row[1]] for v, row in zip(y[0], rows)]
    mean = sum(ydm) / len(ydm)
    emit("tss_within", [sum((v - mean) ** 2 for v in ydm)])


if __name__ == "__main__":
    main()
