#!/usr/bin/env python3
"""Reference values of the multivariate ARCH likelihood of a System, written
in plain Python from the definitions (no numerical library; no packaged
Debian program fits multivariate GARCH, so this script is the independent
computation):

- system_arch_fixture.csv: three series of 150 observations, Student-t
  draws (random.Random(20261220)) scaled by a slowly moving volatility, and
  ../programs/_arch_simulated.prg: 1000 observations of a bivariate
  diagonal VECH with known parameters (the estimation program);
- system_arch_reference.csv: for each case, the System's mean equations
  Yi = C(i), its coefficients, the log likelihood, the scores of the first
  observations and the gradient (central differences of the observations'
  log densities, step 1e-6), and for one case the Bollerslev-Wooldridge
  covariance A^-1 G A^-1 / T with A = mean of X' H^-1 X + 1/2 S'(H^-1 x H^-1) S
  and G = mean of s s', X and S the derivatives of the fitted values and of
  H_t by the coefficients (central differences); and for three cases the
  labels, values and delta-method standard errors of the transformed
  variance coefficients under the parameter covariance
  W_ij = 0.01 (1 + i) on the diagonal, 0.002 / (1 + |i - j|) off it.

Definitions used:
  residuals e_t = y_t - mu; S = sum e e' / T; the backcast presample
  P = lambda^T S + (1 - lambda) sum_{j<T} lambda^j e_{j+1} e_{j+1}';
  diagonal VECH and BEKK in their elementwise form
  H_t = C + A o e_{t-1} e_{t-1}' + B o H_{t-1}, with e_0 e_0' and H_0 both P,
  C, A and B from the free parameters (INDEF: vech by columns; RANK1 a a';
  FULLRANK L L', L lower by columns; BEKK's diagonal terms a a');
  CCC h_i,t = w_i + a_i e_i,t-1^2 + b_i h_i,t-1, with the presample P_ii,
  and H_ij = rho_ij sqrt(h_i h_j);
  log density -1/2 (n ln 2 pi + ln det H + e'H^-1 e), and for Student t
  lnG((nu+n)/2) - lnG(nu/2) - n/2 ln(pi (nu-2)) - 1/2 ln det H
  - (nu+n)/2 ln(1 + e'H^-1 e / (nu - 2)).
Run: python3 make_system_arch_reference.py
"""
import math
import os
import random

HERE = os.path.dirname(os.path.abspath(__file__))


def cholesky(a):
    n = len(a)
    l = [[0.0] * n for _ in range(n)]
    for j in range(n):
        d = a[j][j] - sum(l[j][k] ** 2 for k in range(j))
        if d <= 0:
            return None
        l[j][j] = math.sqrt(d)
        for i in range(j + 1, n):
            l[i][j] = (a[i][j] - sum(l[i][k] * l[j][k] for k in range(j))) / l[j][j]
    return l


def inverse(a):
    n = len(a)
    m = [list(r) + [1.0 if i == j else 0.0 for j in range(n)] for i, r in enumerate(a)]
    for c in range(n):
        p = max(range(c, n), key=lambda r: abs(m[r][c]))
        m[c], m[p] = m[p], m[c]
        d = m[c][c]
        m[c] = [x / d for x in m[c]]
        for r in range(n):
            if r != c and m[r][c] != 0.0:
                f = m[r][c]
                m[r] = [x - f * y for x, y in zip(m[r], m[c])]
    return [r[n:] for r in m]


def log_density(e, h, nu):
    n = len(e)
    l = cholesky(h)
    if l is None:
        return None
    z = []
    for i in range(n):
        z.append((e[i] - sum(l[i][k] * z[k] for k in range(i))) / l[i][i])
    q = sum(v * v for v in z)
    logdet = 2 * sum(math.log(l[i][i]) for i in range(n))
    if nu is None:
        return -0.5 * (n * math.log(2 * math.pi) + logdet + q)
    return (math.lgamma((nu + n) / 2) - math.lgamma(nu / 2) - n / 2 * math.log(math.pi * (nu - 2))
            - 0.5 * logdet - (nu + n) / 2 * math.log(1 + q / (nu - 2)))


def unpack(v, n):
    """A symmetric matrix from its lower triangle by columns."""
    m = [[0.0] * n for _ in range(n)]
    k = 0
    for c in range(n):
        for r in range(c, n):
            m[r][c] = m[c][r] = v[k]
            k += 1
    return m


def packed(m):
    n = len(m)
    return [m[r][c] for c in range(n) for r in range(c, n)]


def outer(a, b):
    return [[x * y for y in b] for x in a]


def backcast(e, lam):
    n = len(e[0])
    T = len(e)
    s = [[sum(r[i] * r[j] for r in e) / T for j in range(n)] for i in range(n)]
    p = [[0.0] * n for _ in range(n)]
    w = 1.0
    for r in e:
        if w > 1e-32:
            for i in range(n):
                for j in range(n):
                    p[i][j] += w * r[i] * r[j]
        w *= lam
    p = [[(1 - lam) * p[i][j] + w * s[i][j] for j in range(n)] for i in range(n)]
    return s, p


class Case:
    def __init__(self, name, kind, text, options, n, mu, free, lam, student):
        self.name, self.kind, self.text, self.options = name, kind, text, options
        self.n, self.mu, self.free, self.lam, self.student = n, mu, free, lam, student

    def coefficients(self):
        return list(self.mu) + list(self.free)

    def matrices(self, free):
        """C, A, B of the elementwise form, or the CCC pieces."""
        n = self.n
        m = n * (n + 1) // 2
        if self.kind == "vech":
            c = unpack(free[0:m], n)
            a = free[m:m + n]
            b = unpack(free[m + n:m + n + m], n)
            return c, outer(a, a), b
        if self.kind == "bekk":
            lower = [[0.0] * n for _ in range(n)]
            k = 0
            for col in range(n):
                for r in range(col, n):
                    lower[r][col] = free[k]
                    k += 1
            c = [[sum(lower[i][x] * lower[j][x] for x in range(n)) for j in range(n)] for i in range(n)]
            a = free[m:m + n]
            b = free[m + n:m + 2 * n]
            return c, outer(a, a), outer(b, b)
        raise ValueError(self.kind)

    def path(self, coefs, y):
        """Residuals and conditional covariances of every observation."""
        n = self.n
        mu = coefs[:n]
        free = coefs[n:]
        nu = free[-1] if self.student else None
        e = [[row[i] - mu[i] for i in range(n)] for row in y]
        s, p = backcast(e, self.lam)
        hs = []
        if self.kind == "ccc":
            w = [free[3 * i] for i in range(n)]
            a = [free[3 * i + 1] for i in range(n)]
            b = [free[3 * i + 2] for i in range(n)]
            rho = free[3 * n:3 * n + n * (n - 1) // 2]
            r = [[1.0] * n for _ in range(n)]
            k = 0
            for col in range(n):
                for row in range(col + 1, n):
                    r[row][col] = r[col][row] = rho[k]
                    k += 1
            prev_e2 = [p[i][i] for i in range(n)]
            prev_h = [p[i][i] for i in range(n)]
            for t in range(len(e)):
                h = [w[i] + a[i] * prev_e2[i] + b[i] * prev_h[i] for i in range(n)]
                hs.append([[r[i][j] * math.sqrt(h[i] * h[j]) if i != j else h[i] for j in range(n)]
                           for i in range(n)])
                prev_e2 = [v * v for v in e[t]]
                prev_h = h
        else:
            c, a, b = self.matrices(free)
            prev_ee, prev_h = p, p
            for t in range(len(e)):
                h = [[c[i][j] + a[i][j] * prev_ee[i][j] + b[i][j] * prev_h[i][j] for j in range(n)]
                     for i in range(n)]
                hs.append(h)
                prev_ee, prev_h = outer(e[t], e[t]), h
        return e, hs, nu

    def contributions(self, coefs, y):
        e, hs, nu = self.path(coefs, y)
        return [log_density(e[t], hs[t], nu) for t in range(len(e))]


def scores(case, y, h=1e-6):
    b = case.coefficients()
    out = []
    for k in range(len(b)):
        up, dn = list(b), list(b)
        step = h * max(1.0, abs(b[k]))
        up[k] += step
        dn[k] -= step
        fu, fd = case.contributions(up, y), case.contributions(dn, y)
        out.append([(u - d) / (2 * step) for u, d in zip(fu, fd)])
    return out  # by coefficient, then observation


def sandwich(case, y, h=1e-6):
    b = case.coefficients()
    K = len(b)
    n = case.n
    T = len(y)
    base_e, base_h, _ = case.path(b, y)
    de, dh = [], []
    for k in range(K):
        up, dn = list(b), list(b)
        step = h * max(1.0, abs(b[k]))
        up[k] += step
        dn[k] -= step
        eu, hu, _ = case.path(up, y)
        ed, hd, _ = case.path(dn, y)
        de.append([[(eu[t][i] - ed[t][i]) / (2 * step) for i in range(n)] for t in range(T)])
        dh.append([[[(hu[t][i][j] - hd[t][i][j]) / (2 * step) for j in range(n)] for i in range(n)] for t in range(T)])
    a = [[0.0] * K for _ in range(K)]
    g = [[0.0] * K for _ in range(K)]
    for t in range(T):
        hi = inverse(base_h[t])
        e = base_e[t]
        x = [[-de[k][t][i] for k in range(K)] for i in range(n)]
        we = [sum(hi[i][j] * e[j] for j in range(n)) for i in range(n)]
        mid = [[we[i] * we[j] - hi[i][j] for j in range(n)] for i in range(n)]
        s = []
        for k in range(K):
            s.append(sum(x[i][k] * we[i] for i in range(n)) +
                     0.5 * sum(dh[k][t][i][j] * mid[i][j] for i in range(n) for j in range(n)))
        for k in range(K):
            for l in range(K):
                v = sum(x[i][k] * hi[i][j] * x[j][l] for i in range(n) for j in range(n))
                # 1/2 tr(H^-1 dH_k H^-1 dH_l) = 1/2 vec(dH_k)'(H^-1 x H^-1) vec(dH_l)
                hk = [[sum(hi[i][p] * dh[k][t][p][j] for p in range(n)) for j in range(n)] for i in range(n)]
                hl = [[sum(hi[i][p] * dh[l][t][p][j] for p in range(n)) for j in range(n)] for i in range(n)]
                v += 0.5 * sum(hk[i][j] * hl[j][i] for i in range(n) for j in range(n))
                a[k][l] += v / T
                g[k][l] += s[k] * s[l] / T
    ai = inverse(a)
    return [[sum(ai[i][u] * g[u][w] * ai[w][j] for u in range(K) for w in range(K)) / T for j in range(K)]
            for i in range(K)]


def transformed(case, free):
    """The variance coefficients the free parameters define, with labels."""
    n = case.n
    m = n * (n + 1) // 2
    pairs = [(c, r) for c in range(n) for r in range(c, n)]
    values, labels = [], []
    if case.kind == "ccc":
        for i in range(n):
            for k, stem in enumerate(("M(%d)", "A1(%d)", "B1(%d)")):
                values.append(free[3 * i + k])
                labels.append(stem % (i + 1))
        k = 3 * n
        for i in range(n):
            for j in range(i + 1, n):
                values.append(free[k])
                labels.append("R(%d,%d)" % (i + 1, j + 1))
                k += 1
    else:
        c, a, b = case.matrices(free)
        terms = [("M", c), ("A1", a), ("B1", b)]
        for stem, mat in terms:
            if case.kind == "bekk" and stem != "M":
                vec = free[m:m + n] if stem == "A1" else free[m + n:m + 2 * n]
                for i in range(n):
                    values.append(vec[i])
                    labels.append("%s(%d,%d)" % (stem, i + 1, i + 1))
            else:
                for (col, row) in pairs:
                    values.append(mat[row][col])
                    labels.append("%s(%d,%d)" % (stem, col + 1, row + 1))
    if case.student:
        values.append(free[-1])
        labels.append("T-DIST-D.F.")
    return values, labels


def delta_method(case, w, h=1e-6):
    """Standard errors of the transformed coefficients: the square roots of
    the diagonal of J W J', J by central differences."""
    free = case.free
    values, labels = transformed(case, free)
    jac = []
    for k in range(len(free)):
        up, dn = list(free), list(free)
        up[k] += h
        dn[k] -= h
        vu, _ = transformed(case, up)
        vd, _ = transformed(case, dn)
        jac.append([(x - y) / (2 * h) for x, y in zip(vu, vd)])
    se = []
    for e in range(len(values)):
        v = sum(jac[a][e] * w[a][b] * jac[b][e] for a in range(len(free)) for b in range(len(free)))
        se.append(math.sqrt(v))
    return values, labels, se


def parameter_covariance(p):
    """A positive definite covariance for the delta-method checks."""
    return [[(0.01 * (1 + i) if i == j else 0.002 / (1 + abs(i - j))) for j in range(p)] for i in range(p)]


def fixture():
    rng = random.Random(20261220)
    rows = []
    vol = [1.0, 1.3, 0.8]
    for t in range(150):
        vol = [0.9 * v + 0.1 * (1.0 + 0.5 * math.sin(0.07 * t + i)) for i, v in enumerate(vol)]
        z = [rng.gauss(0, 1) for _ in range(3)]
        common = rng.gauss(0, 1)
        rows.append([0.5 + vol[0] * (z[0] + 0.4 * common), -0.2 + vol[1] * (z[1] + 0.3 * common),
                     1.0 + vol[2] * (z[2] - 0.2 * common)])
    return rows


def simulate():
    """1000 observations of the bivariate diagonal VECH the estimation test fits."""
    rng = random.Random(7319)
    c = [[0.10, 0.03], [0.03, 0.12]]
    a = [0.35, 0.30]
    b = [[0.80, 0.78], [0.78, 0.82]]
    mu = [0.2, -0.1]
    h = [[0.6, 0.15], [0.15, 0.7]]
    ee = h
    rows = []
    for t in range(1100):
        h = [[c[i][j] + a[i] * a[j] * ee[i][j] + b[i][j] * h[i][j] for j in range(2)] for i in range(2)]
        l = cholesky(h)
        z = [rng.gauss(0, 1), rng.gauss(0, 1)]
        e = [l[0][0] * z[0], l[1][0] * z[0] + l[1][1] * z[1]]
        ee = outer(e, e)
        if t >= 100:
            rows.append([mu[0] + e[0], mu[1] + e[1]])
    true = mu + packed(c) + a + packed(b)
    return rows, true


def main():
    y3 = fixture()
    y2 = [r[:2] for r in y3]
    with open(os.path.join(HERE, "system_arch_fixture.csv"), "w") as f:
        f.write("y1,y2,y3\n")
        for r in y3:
            f.write(",".join(repr(v) for v in r) + "\n")
    cases = [
        Case("ccc2", "ccc", "@CCC C ARCH(1) GARCH(1)", "", 2, [0.45, -0.15],
             [0.2, 0.1, 0.7, 0.3, 0.15, 0.6, 0.35], 0.7, False),
        Case("ccc2t", "ccc", "@CCC C ARCH(1) GARCH(1)", "TDIST BACKCAST=1", 2, [0.5, -0.2],
             [0.2, 0.1, 0.7, 0.3, 0.15, 0.6, 0.35, 7.5], 1.0, True),
        Case("vech2", "vech", "@DIAGVECH C(INDEF) ARCH(1,RANK1) GARCH(1,INDEF)", "", 2, [0.5, -0.2],
             [0.3, 0.05, 0.4, 0.3, 0.25, 0.6, 0.55, 0.5], 0.7, False),
        Case("vech2b1", "vech", "@DIAGVECH C(INDEF) ARCH(1,RANK1) GARCH(1,INDEF)", "BACKCAST=1", 2, [0.5, -0.2],
             [0.3, 0.05, 0.4, 0.3, 0.25, 0.6, 0.55, 0.5], 1.0, False),
        Case("bekk2t", "bekk", "@DIAGBEKK C(FULLRANK) ARCH(1) GARCH(1)", "TDIST", 2, [0.5, -0.2],
             [0.5, 0.1, 0.6, 0.3, 0.25, 0.8, 0.75, 6.0], 0.7, True),
        Case("ccc3", "ccc", "@CCC C ARCH(1) GARCH(1)", "BACKCAST=1", 3, [0.5, -0.2, 1.0],
             [0.2, 0.1, 0.7, 0.3, 0.15, 0.6, 0.1, 0.1, 0.75, 0.35, -0.2, 0.1], 1.0, False),
        Case("vech3t", "vech", "@DIAGVECH C(INDEF) ARCH(1,RANK1) GARCH(1,INDEF)", "TDIST", 3, [0.5, -0.2, 1.0],
             [0.3, 0.05, 0.0, 0.4, 0.02, 0.25, 0.3, 0.25, 0.2, 0.6, 0.55, 0.5, 0.5, 0.5, 0.6, 8.0], 0.7, True),
    ]
    with open(os.path.join(HERE, "system_arch_reference.csv"), "w") as f:
        f.write("# case;text;options;n;coefficients;loglik;gradient;scores of observations 1-3 by coefficient\n")
        for c in cases:
            y = y2 if c.n == 2 else y3
            ll = sum(c.contributions(c.coefficients(), y))
            sc = scores(c, y)
            grad = [sum(col) for col in sc]
            first = [col[t] for col in sc for t in range(3)]
            f.write(";".join([c.name, c.text, c.options, str(c.n),
                              ",".join(repr(v) for v in c.coefficients()), repr(ll),
                              ",".join(repr(v) for v in grad), ",".join(repr(v) for v in first)]) + "\n")
        for c in (cases[0], cases[2], cases[4]):
            w = parameter_covariance(len(c.free))
            values, labels, se = delta_method(c, w)
            f.write("delta;" + c.name + ";" + " ".join(labels) + ";" + ",".join(repr(v) for v in values) + ";" +
                    ",".join(repr(v) for v in se) + "\n")
        # The conditional covariance matrix of observation 10 (MAKEGARCH at a date).
        e, hs, _ = cases[2].path(cases[2].coefficients(), y2)
        f.write("path;vech2;10;" + ",".join(repr(v) for v in packed(hs[9])) + "\n")
        robust = cases[2]
        cov = sandwich(robust, y2)
        f.write("robust;" + robust.name + ";" + ",".join(repr(cov[i][j]) for i in range(len(cov))
                                                         for j in range(len(cov))) + "\n")
    rows, true = simulate()
    # The same observations as a program's include: the estimation checks
    # its estimates against the parameters that made the data and its log
    # likelihood against the one at those parameters.
    dgp = Case("sim", "vech", "@DIAGVECH C(INDEF) ARCH(1,RANK1) GARCH(1,INDEF)", "", 2, true[:2], true[2:], 0.7, False)
    lines = ["' 1000 observations of a bivariate diagonal VECH, written by",
             "' ../data/make_system_arch_reference.py: the true parameters and the",
             "' log likelihood at them (backcast 0.7).",
             "wfcreate u %d" % len(rows)]
    for i in range(2):
        lines.append("vector(%d) v_y%d" % (len(rows), i + 1))
        lines.append("v_y%d.fill " % (i + 1) + ", ".join("%.12g" % r[i] for r in rows))
        lines.append("mtos(v_y%d, y%d)" % (i + 1, i + 1))
    for k, v in enumerate(true):
        lines.append("scalar true_b%d = %r" % (k + 1, v))
    lines.append("scalar true_ll = %r" % sum(dgp.contributions(true, [[float("%.12g" % v) for v in r] for r in rows])))
    with open(os.path.join(HERE, "..", "programs", "_arch_simulated.prg"), "w") as f:
        f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
