#!/usr/bin/env python3
"""Writes ../_system_resid_reference.prg: the residual tests of the SUR
estimates of Klein's model I, computed in plain Python from the residuals
that make_klein_reference.py gives for those estimates.

With e_t the vector of the three residuals at t (T = 21 observations):
  * C_j = sum_{t>j} e_t e_{t-j}' / T (residuals as they are, not centred);
    Q_h = T sum_{j=1..h} tr(C_j' C_0^-1 C_j C_0^-1), the adjusted Q the same
    with T^2 / (T - j) in place of T;
  * cross-correlation of e_b(t) with e_a(t-L): C_L[b][a] / sqrt(C_0[a][a] C_0[b][b]);
  * normality: the centred residuals u, their covariance S = sum u u' / T,
    orthogonalised as w = F^-1 u with F the lower Cholesky factor of S
    (chol), w = S^-1/2 u (cov), or w = R^-1/2 D^-1/2 u with R the
    correlation and D the diagonal of S (cor), the symmetric inverse square
    roots through Jacobi eigenvalues; per component the skewness b1 =
    mean w^3 and kurtosis b2 = mean w^4, the chi-squares T b1^2 / 6 and
    T (b2 - 3)^2 / 24 and their sums; for cov also the joint statistic over
    all index tuples T (sum m_ijk^2 / 6 + sum (m_ijkl - E m_ijkl)^2 / 24),
    E m_ijkl = d_ij d_kl + d_ik d_jl + d_il d_jk.
Scalars: ref_q<h>, ref_aq<h> for h = 1..8; ref_cc<L><a><b> for L = 0..2;
ref_<f>_s<i>, _sk<i>, _k<i>, _kk<i> per component and ref_<f>_js, _jk,
plus ref_cov_joint.
"""

import math
import os
import runpy

HERE = os.path.dirname(os.path.abspath(__file__))
klein = runpy.run_path(os.path.join(HERE, "make_klein_reference.py"))
b_sur = klein["results"]["sur"][0]
e = klein["residuals"](b_sur)
n = len(e)
T = len(e[0])


def inv(a):
    return klein["inv"](a)


def mat_mul(a, b):
    return klein["mul"](a, b)


def transpose(a):
    return [list(r) for r in zip(*a)]


def autocov(j):
    return [[sum(e[a][t] * e[b][t - j] for t in range(j, T)) / T for b in range(n)] for a in range(n)]


c0 = autocov(0)
c0i = inv(c0)
q, aq = [], []
acc = acc_adj = 0.0
for j in range(1, 9):
    cj = autocov(j)
    m = mat_mul(mat_mul(mat_mul(transpose(cj), c0i), cj), c0i)
    tr = sum(m[i][i] for i in range(n))
    acc += T * tr
    acc_adj += T * T / (T - j) * tr
    q.append(acc)
    aq.append(acc_adj)

cc = {}
for L in range(3):
    cl = autocov(L)  # cl[b][a] = sum e_b(t) e_a(t - L) / T
    for a in range(n):
        for b in range(n):
            cc[(L, a, b)] = cl[b][a] / math.sqrt(c0[a][a] * c0[b][b])


def jacobi(s):
    """Eigenvalues and eigenvectors (columns) of a symmetric matrix."""
    a = [row[:] for row in s]
    k = len(a)
    v = [[1.0 if i == j else 0.0 for j in range(k)] for i in range(k)]
    for _ in range(100):
        off = sum(a[i][j] ** 2 for i in range(k) for j in range(k) if i != j)
        if off < 1e-30:
            break
        for p in range(k):
            for r in range(p + 1, k):
                if abs(a[p][r]) < 1e-300:
                    continue
                theta = (a[r][r] - a[p][p]) / (2 * a[p][r])
                t = math.copysign(1.0, theta) / (abs(theta) + math.sqrt(theta * theta + 1))
                c = 1 / math.sqrt(t * t + 1)
                s_ = t * c
                for i in range(k):
                    aip, air = a[i][p], a[i][r]
                    a[i][p], a[i][r] = c * aip - s_ * air, s_ * aip + c * air
                for i in range(k):
                    api, ari = a[p][i], a[r][i]
                    a[p][i], a[r][i] = c * api - s_ * ari, s_ * api + c * ari
                for i in range(k):
                    vip, vir = v[i][p], v[i][r]
                    v[i][p], v[i][r] = c * vip - s_ * vir, s_ * vip + c * vir
    return [a[i][i] for i in range(k)], v


def inv_sqrt(s):
    vals, vecs = jacobi(s)
    k = len(s)
    return [[sum(vecs[i][m] * vecs[j][m] / math.sqrt(vals[m]) for m in range(k)) for j in range(k)] for i in range(k)]


def cholesky(s):
    k = len(s)
    f = [[0.0] * k for _ in range(k)]
    for i in range(k):
        for j in range(i + 1):
            v = s[i][j] - sum(f[i][m] * f[j][m] for m in range(j))
            f[i][j] = math.sqrt(v) if i == j else v / f[j][j]
    return f


means = [sum(col) / T for col in e]
u = [[e[i][t] - means[i] for t in range(T)] for i in range(n)]
S = [[sum(u[i][t] * u[j][t] for t in range(T)) / T for j in range(n)] for i in range(n)]


def apply(p, cols):
    return [[sum(p[i][m] * cols[m][t] for m in range(n)) for t in range(T)] for i in range(n)]


factors = {
    "chol": apply(inv(cholesky(S)), u),
    "cov": apply(inv_sqrt(S), u),
}
sd = [math.sqrt(S[i][i]) for i in range(n)]
v = [[u[i][t] / sd[i] for t in range(T)] for i in range(n)]
R = [[S[i][j] / (sd[i] * sd[j]) for j in range(n)] for i in range(n)]
factors["cor"] = apply(inv_sqrt(R), v)

lines = ["' Residual tests of the SUR estimates of Klein's model I, written by", "' data/make_system_resid_reference.py."]
for h in range(8):
    lines.append("scalar ref_q%d = %r" % (h + 1, q[h]))
    lines.append("scalar ref_aq%d = %r" % (h + 1, aq[h]))
for (L, a, b), x in cc.items():
    lines.append("scalar ref_cc%d%d%d = %r" % (L, a + 1, b + 1, x))
for name, w in factors.items():
    js = jk = 0.0
    for i in range(n):
        b1 = sum(x ** 3 for x in w[i]) / T
        b2 = sum(x ** 4 for x in w[i]) / T
        ls, lk = T * b1 * b1 / 6, T * (b2 - 3) ** 2 / 24
        js += ls
        jk += lk
        lines += ["scalar ref_%s_s%d = %r" % (name, i + 1, b1), "scalar ref_%s_sk%d = %r" % (name, i + 1, ls),
                  "scalar ref_%s_k%d = %r" % (name, i + 1, b2), "scalar ref_%s_kk%d = %r" % (name, i + 1, lk)]
    lines += ["scalar ref_%s_js = %r" % (name, js), "scalar ref_%s_jk = %r" % (name, jk)]
w = factors["cov"]
idx = range(n)
m3 = sum((sum(w[i][t] * w[j][t] * w[k][t] for t in range(T)) / T) ** 2 for i in idx for j in idx for k in idx)
m4 = 0.0
for i in idx:
    for j in idx:
        for k in idx:
            for l in idx:
                m = sum(w[i][t] * w[j][t] * w[k][t] * w[l][t] for t in range(T)) / T
                expected = (i == j and k == l) + (i == k and j == l) + (i == l and j == k)
                m4 += (m - expected) ** 2
lines.append("scalar ref_cov_joint = %r" % (T * (m3 / 6 + m4 / 24)))
with open(os.path.join(HERE, "..", "_system_resid_reference.prg"), "w") as f:
    f.write("\n".join(lines) + "\n")
