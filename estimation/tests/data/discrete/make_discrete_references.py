#!/usr/bin/env python3
"""Reference fits of the binary and count equations, computed here in plain
Python (no numerical libraries) by Newton-Raphson on the log likelihoods of
the published models, and written as the program include
estimation/tests/programs/_discrete_reference.prg.

Binary: P(y=1) = Lambda(x'b) (logit), Phi(x'b) (probit), exp(-exp(-x'b))
(extreme value; the complementary log-log model of 1 - y with the signs of
the coefficients reversed). Standard errors from the inverse of minus the
Hessian; the QML sandwich H^-1 (sum g g') H^-1. Count: Poisson with
lambda = exp(x'b). The restricted fits have closed forms (the constant-only
maximum is the sample mean). Run: python3 make_discrete_references.py
"""
import math
import os
import random

N = 40
rng = random.Random(20261219)
x1 = [round(rng.uniform(-1.0, 1.0), 3) for _ in range(N)]
x2 = [round(rng.uniform(0.0, 2.0), 3) for _ in range(N)]
yb = [1.0 if 0.3 + 1.1 * a - 0.6 * b + rng.gauss(0.0, 1.0) > 0.0 else 0.0 for a, b in zip(x1, x2)]
yp = []
for a, b in zip(x1, x2):
    lam = math.exp(0.2 + 0.7 * a + 0.3 * b)
    # Poisson draw by inversion.
    u, k, p = rng.random(), 0, math.exp(-lam)
    c = p
    while u > c:
        k += 1
        p *= lam / k
        c += p
    yp.append(float(k))
# Overdispersed counts: Poisson draws around gamma-mixed means (eta^2 = 2).
yn = []
for a, b in zip(x1, x2):
    lam = math.exp(0.4 + 0.9 * a - 0.2 * b) * rng.gammavariate(0.5, 2.0)
    u, k, p = rng.random(), 0, math.exp(-lam)
    c = p
    while u > c:
        k += 1
        p *= lam / k
        c += p
    yn.append(float(k))
# Latent regression y* = 0.5 + x1 - 0.5 x2 + e; yc censored at 0 and yd
# also at 2 from above (with logistic errors), yt only its positive values.
ystar = [0.5 + a - 0.5 * b + rng.gauss(0.0, 1.0) for a, b in zip(x1, x2)]
yc = [round(max(0.0, v), 4) for v in ystar]
ylog = [0.5 + a - 0.5 * b + math.log(1.0 / rng.random() - 1.0) * 0.6 for a, b in zip(x1, x2)]
yd = [round(min(2.0, max(0.0, v)), 4) for v in ylog]
# Extreme value (minimum) errors e = log(-log(u)), censored at 1.5 from above.
yev = [round(min(1.5, 0.5 + a - 0.5 * b + 0.7 * math.log(-math.log(rng.random()))), 4) for a, b in zip(x1, x2)]
# Ordered values 1, 3, 7 from y* = x1 - x2 + e cut at -0.4 and 0.8.
yo = []
for a, b in zip(x1, x2):
    v = a - b + rng.gauss(0.0, 1.0)
    yo.append(1.0 if v <= -0.4 else 3.0 if v <= 0.8 else 7.0)
X = [[1.0, a, b] for a, b in zip(x1, x2)]


def Phi(z):
    return 0.5 * math.erfc(-z / math.sqrt(2.0))


def phi(z):
    return math.exp(-0.5 * z * z) / math.sqrt(2.0 * math.pi)


def solve(a, b):
    n = len(b)
    m = [row[:] + [b[i]] for i, row in enumerate(a)]
    for c in range(n):
        p = max(range(c, n), key=lambda r: abs(m[r][c]))
        m[c], m[p] = m[p], m[c]
        for r in range(n):
            if r != c:
                f = m[r][c] / m[c][c]
                for j in range(c, n + 1):
                    m[r][j] -= f * m[c][j]
    return [m[i][n] / m[i][i] for i in range(n)]


def inverse(a):
    n = len(a)
    cols = [solve(a, [1.0 if i == j else 0.0 for i in range(n)]) for j in range(n)]
    return [[cols[j][i] for j in range(n)] for i in range(n)]


def binary_terms(kind, y, u):
    """log P, d/du, d2/du2 of the observed outcome's probability."""
    if kind == "logit":
        p = 1.0 / (1.0 + math.exp(-u))
        return (math.log(p) if y == 1 else math.log(1 - p)), y - p, -p * (1 - p)
    if kind == "probit":
        q = 2 * y - 1
        P = Phi(q * u)
        lam = q * phi(q * u) / P
        return math.log(P), lam, -lam * (lam + u)
    # P(y=1) = exp(-e^-u): log P1 = -e^-u; P0 = 1 - exp(-e^-u).
    e = math.exp(-u)
    if y == 1:
        return -e, e, -e
    p0 = -math.expm1(-e)
    s = math.exp(-e)
    d = -e * s / p0
    d2 = (e * s * (1 - e) * p0 - (e * s) ** 2) / (p0 * p0)
    return math.log(p0), d, d2


def poisson_terms(y, u):
    lam = math.exp(u)
    return y * u - lam - math.lgamma(y + 1.0), y - lam, -lam


def fit(terms, y):
    k = len(X[0])
    b = [0.0] * k
    for _ in range(200):
        g = [0.0] * k
        h = [[0.0] * k for _ in range(k)]
        for xi, yi in zip(X, y):
            u = sum(bj * xj for bj, xj in zip(b, xi))
            _, d1, d2 = terms(yi, u)
            for j in range(k):
                g[j] += d1 * xi[j]
                for l in range(k):
                    h[j][l] -= d2 * xi[j] * xi[l]
        step = solve(h, g)
        b = [bj + sj for bj, sj in zip(b, step)]
        if max(abs(s) for s in step) < 1e-14:
            break
    logl = 0.0
    info = [[0.0] * k for _ in range(k)]
    opg = [[0.0] * k for _ in range(k)]
    for xi, yi in zip(X, y):
        u = sum(bj * xj for bj, xj in zip(b, xi))
        lp, d1, d2 = terms(yi, u)
        logl += lp
        for j in range(k):
            for l in range(k):
                info[j][l] -= d2 * xi[j] * xi[l]
                opg[j][l] += d1 * d1 * xi[j] * xi[l]
    v = inverse(info)
    sand = [[sum(v[i][a] * opg[a][c] * v[c][j] for a in range(k) for c in range(k)) for j in range(k)]
            for i in range(k)]
    return b, [math.sqrt(v[j][j]) for j in range(k)], [math.sqrt(sand[j][j]) for j in range(k)], logl


cases = []
n1 = sum(yb)
ybar = n1 / N
l0b = n1 * math.log(ybar) + (N - n1) * math.log(1 - ybar)
for kind, command in (("logit", "logit"), ("probit", "probit"), ("extreme", "binary")):
    b, se, qse, logl = fit(lambda y, u, kind=kind: binary_terms(kind, y, u), yb)
    cases.append((command, "yb", b, se, qse, logl, l0b))
pbar = sum(yp) / N
l0p = sum(y * math.log(pbar) - pbar - math.lgamma(y + 1.0) for y in yp)
b, se, qse, logl = fit(poisson_terms, yp)
cases.append(("count", "yp", b, se, qse, logl, l0p))

def negbin_loglik(theta_all, y):
    """The negative binomial log likelihood with eta^2 = exp(theta) and its
    gradient in (b, theta), from the gamma-Poisson mixture density."""
    b, theta = theta_all[:3], theta_all[3]
    eta2 = math.exp(theta)
    a = 1.0 / eta2
    total = 0.0
    grad = [0.0] * 4
    for xi, yi in zip(X, y):
        u = sum(bj * xj for bj, xj in zip(b, xi))
        lam = math.exp(u)
        # P(y) = G(y+a)/(G(a) y!) (a/(a+lam))^a (lam/(a+lam))^y
        total += (math.lgamma(yi + a) - math.lgamma(a) - math.lgamma(yi + 1.0)
                  + a * math.log(a / (a + lam)) + yi * math.log(lam / (a + lam)))
        d_u = a * (yi - lam) / (a + lam)
        for j in range(3):
            grad[j] += d_u * xi[j]
        # d/da of the density's log, times da/dtheta = -a.
        dd = (digamma(yi + a) - digamma(a) + math.log(a / (a + lam)) + 1.0 - (a + yi) / (a + lam))
        grad[3] += -a * dd
    return total, grad


def digamma(x):
    result = 0.0
    while x < 6.0:
        result -= 1.0 / x
        x += 1.0
    f = 1.0 / (x * x)
    return result + math.log(x) - 0.5 / x - f * (1.0 / 12 - f * (1.0 / 120 - f * (1.0 / 252 - f * (1.0 / 240 - f / 132))))


def numeric_hessian(fun, theta_all, y, h=1e-5):
    n = len(theta_all)
    hess = [[0.0] * n for _ in range(n)]
    for j in range(n):
        up = theta_all[:]
        dn = theta_all[:]
        up[j] += h
        dn[j] -= h
        gu = fun(up, y)[1]
        gd = fun(dn, y)[1]
        for i in range(n):
            hess[i][j] = (gu[i] - gd[i]) / (2 * h)
    return [[0.5 * (hess[i][j] + hess[j][i]) for j in range(n)] for i in range(n)]


theta_all = [0.0, 0.0, 0.0, 0.0]
for _ in range(100):
    value, grad = negbin_loglik(theta_all, yn)
    hess = numeric_hessian(negbin_loglik, theta_all, yn)
    step = solve([[-v for v in row] for row in hess], grad)
    theta_all = [t + s for t, s in zip(theta_all, step)]
    if max(abs(s) for s in step) < 1e-12:
        break
logl_nb = negbin_loglik(theta_all, yn)[0]
v_nb = inverse([[-v for v in row] for row in numeric_hessian(negbin_loglik, theta_all, yn)])
nbar = sum(yn) / N
l0n = sum(y * math.log(nbar) - nbar - math.lgamma(y + 1.0) for y in yn)
cases.append(("count", "yn", theta_all, [math.sqrt(v_nb[j][j]) for j in range(4)], [float("nan")] * 4, logl_nb, l0n))


def censored_loglik(params, y, dist, lo, hi, truncated, rows):
    """The log likelihood of the censored or truncated regression with the
    scale last, from the distribution's own F and f."""
    if dist == "normal":
        F = Phi
        f = phi
    elif dist == "logistic":
        F = lambda z: 1.0 / (1.0 + math.exp(-z))
        f = lambda z: F(z) * (1.0 - F(z))
    else:
        F = lambda z: -math.expm1(-math.exp(z))
        f = lambda z: math.exp(z - math.exp(z))
    b, sigma = params[:3], params[3]
    total = 0.0
    for i in rows:
        u = sum(bj * xj for bj, xj in zip(b, X[i]))
        yi = y[i]
        if lo is not None and yi <= lo:
            e = F((lo - u) / sigma)
        elif hi is not None and yi >= hi:
            e = 1.0 - F((hi - u) / sigma)
        else:
            e = f((yi - u) / sigma) / sigma
        total += math.log(e)
        if truncated:
            total -= math.log((F((hi - u) / sigma) if hi is not None else 1.0) -
                              (F((lo - u) / sigma) if lo is not None else 0.0))
    return total


def expected_censored(params, i, dist, lo, hi, truncated):
    """E[y] of the observed variable by Simpson's rule over the latent
    density: the limits' masses times the limits plus the interior mean."""
    b, sigma = params[:3], params[3]
    u = sum(bj * xj for bj, xj in zip(b, X[i]))
    if dist == "normal":
        dens = lambda e: phi(e)
    elif dist == "logistic":
        dens = lambda e: math.exp(-abs(e)) / (1.0 + math.exp(-abs(e))) ** 2
    else:
        dens = lambda e: math.exp(e - math.exp(e)) if e < 700 else 0.0
    a = (lo - u) / sigma if lo is not None else -40.0
    c = (hi - u) / sigma if hi is not None else 40.0
    steps = 20000
    h = (c - a) / steps
    mass = 0.0
    first = 0.0
    for k in range(steps + 1):
        e = a + k * h
        wgt = (1 if k in (0, steps) else 4 if k % 2 else 2) * h / 3
        mass += wgt * dens(e)
        first += wgt * (u + sigma * e) * dens(e)
    if truncated:
        return first / mass
    below = 0.0
    above = 0.0
    if lo is not None:
        below = integrate_density(dens, -40.0, a)
    if hi is not None:
        above = integrate_density(dens, c, 40.0)
    return first + (lo * below if lo is not None else 0.0) + (hi * above if hi is not None else 0.0)


def integrate_density(dens, a, c, steps=20000):
    h = (c - a) / steps
    return sum((1 if k in (0, steps) else 4 if k % 2 else 2) * h / 3 * dens(a + k * h) for k in range(steps + 1))


def numeric_fit(fun, start, h=1e-4):
    """Newton with central-difference derivatives of the log likelihood."""
    p = start[:]
    n = len(p)

    def grad(q):
        g = []
        for j in range(n):
            a = q[:]
            c = q[:]
            a[j] += h
            c[j] -= h
            g.append((fun(a) - fun(c)) / (2 * h))
        return g

    def hess(q):
        m = [[0.0] * n for _ in range(n)]
        for j in range(n):
            for l in range(j, n):
                vals = []
                for sj, sl in ((1, 1), (1, -1), (-1, 1), (-1, -1)):
                    a = q[:]
                    a[j] += sj * h
                    a[l] += sl * h
                    vals.append(fun(a))
                m[j][l] = m[l][j] = (vals[0] - vals[1] - vals[2] + vals[3]) / (4 * h * h)
        return m

    def safe(q):
        try:
            return fun(q)
        except (ValueError, ZeroDivisionError, OverflowError):
            return -math.inf

    lam = 1.0
    for _ in range(500):
        g = grad(p)
        m = [[-v for v in row] for row in hess(p)]
        current = fun(p)
        # Marquardt: the curvature with lam added on the diagonal, lam
        # raised until the step improves the likelihood.
        while True:
            step = solve([[m[i][j] + (lam if i == j else 0.0) for j in range(n)] for i in range(n)], g)
            trial = [a + b for a, b in zip(p, step)]
            if safe(trial) >= current - 1e-13 or lam > 1e12:
                break
            lam *= 10.0
        p = trial
        lam = max(lam / 10.0, 1e-12)
        if max(abs(v) for v in step) < 1e-11 and lam < 1e-6:
            break
    v = inverse([[-x for x in row] for row in hess(p)])
    return p, [math.sqrt(v[j][j]) for j in range(n)], fun(p)


all_rows = list(range(N))
positive = [i for i in all_rows if yc[i] > 0.0]
censored_cases = [
    ("normal", "yc", "", 0.0, None, False, all_rows),
    ("logistic", "yd", "d=l, l=0, r=2, ", 0.0, 2.0, False, all_rows),
    ("extreme", "yev", "d=x, r=1.5, ", None, 1.5, False, all_rows),
    ("normal", "yc", "t, ", 0.0, None, True, positive),
]
for dist, dep, options, lo, hi, truncated, rows in censored_cases:
    y = {"yc": yc, "yd": yd, "yev": yev}[dep]
    p, se, logl = numeric_fit(lambda q: censored_loglik(q, y, dist, lo, hi, truncated, rows), [0.3, 0.5, -0.3, 1.0])
    ssr = sum((y[i] - expected_censored(p, i, dist, lo, hi, truncated)) ** 2 for i in rows)
    cases.append(("censored", dep, p, se, [float("nan")] * 4, logl, float("nan"), options, len(rows), ssr))


def ordered_loglik(params, dist):
    """P(y = v_c) = F(mu_c - x'b) - F(mu_(c-1) - x'b) over the slopes of x1
    and x2 and the two limit points."""
    if dist == "normal":
        F = Phi
    elif dist == "logistic":
        F = lambda z: 1.0 / (1.0 + math.exp(-z))
    else:
        F = lambda z: -math.expm1(-math.exp(z)) if z < 700 else 1.0
    b1, b2, m1, m2 = params
    total = 0.0
    for xi, yi in zip(X, yo):
        u = b1 * xi[1] + b2 * xi[2]
        upper = F(m1 - u) if yi == 1.0 else F(m2 - u) if yi == 3.0 else 1.0
        lower = 0.0 if yi == 1.0 else F(m1 - u) if yi == 3.0 else F(m2 - u)
        total += math.log(upper - lower)
    return total


counts = [sum(1 for y in yo if y == v) for v in (1.0, 3.0, 7.0)]
l0o = sum(c * math.log(c / N) for c in counts)
for dist, options in (("normal", ""), ("logistic", "d=l, "), ("extreme", "d=x, ")):
    p, se, logl = numeric_fit(lambda q: ordered_loglik(q, dist), [0.5, -0.5, -0.5, 0.5])
    cases.append(("ordered", "yo", p, se, [float("nan")] * 4, logl, l0o, options, N))


def logit_fit_views():
    """The Hosmer-Lemeshow statistic over ten groups of the fitted risk,
    Andrews' statistic (the explained sum of squares of the regression of
    ones on the group columns of y - p and the score columns x r), and the
    classification counts at the cutoff 0.4, for the logit of yb."""
    b = cases[0][2]
    p = [1.0 / (1.0 + math.exp(-sum(bj * xj for bj, xj in zip(b, xi)))) for xi in X]
    order = sorted(range(N), key=lambda i: p[i])
    group = [0] * N
    for rank, i in enumerate(order):
        group[i] = min(int((rank + 0.5) / N * 10), 9)
    hl = 0.0
    for g in range(10):
        members = [i for i in range(N) if group[i] == g]
        o1 = sum(yb[i] for i in members)
        e1 = sum(p[i] for i in members)
        e0 = len(members) - e1
        hl += (o1 - e1) ** 2 / (e1 * e0 / len(members))
    columns = [[(yb[i] - p[i]) if group[i] == g else 0.0 for i in range(N)] for g in range(10)]
    columns += [[X[i][j] * (yb[i] - p[i]) for i in range(N)] for j in range(3)]
    # Modified Gram-Schmidt: the squared length of the projection of ones.
    basis = []
    for col in columns:
        v = col[:]
        for q in basis:
            d = sum(a * c for a, c in zip(q, v))
            v = [a - d * c for a, c in zip(v, q)]
        norm = math.sqrt(sum(a * a for a in v))
        if norm > 1e-9 * math.sqrt(sum(a * a for a in col)):
            basis.append([a / norm for a in v])
    andrews = sum(sum(q) ** 2 for q in basis)
    hits0 = sum(1 for i in range(N) if yb[i] == 0 and p[i] > 0.4)
    hits1 = sum(1 for i in range(N) if yb[i] == 1 and p[i] > 0.4)
    return hl, andrews, hits0, hits1


# The quasi-likelihood count variants on yp: exponential (score (y - l)/l,
# curvature y/l) and normal (score (y - l) l, curvature l(2l - y)), whose
# covariance is always the sandwich.
for name, terms in (
        ("exponential", lambda y, u: (-u - y / math.exp(u), (y - math.exp(u)) / math.exp(u), -y / math.exp(u))),
        ("normal", lambda y, u: (-0.9189385332046727 - 0.5 * (y - math.exp(u)) ** 2,
                                 (y - math.exp(u)) * math.exp(u),
                                 -math.exp(u) * (2 * math.exp(u) - y)))):
    b, se, qse, logl = fit(terms, yp)
    cases.append(("count", "yp", b, qse, [float("nan")] * 3, logl, float("nan"),
                  "d=e, " if name == "exponential" else "d=n, ", N))


def fmt(v):
    return repr(float(v))


out = ["' The binary and count reference fits of make_discrete_references.py",
       "' (written by it): the data as series and each case's results as scalars.",
       "wfcreate u %d" % N]
for name, values in (("x1", x1), ("x2", x2), ("yb", yb), ("yp", yp), ("yn", yn), ("yc", yc), ("yd", yd),
                     ("yev", yev), ("yo", yo)):
    out.append("vector(%d) v_%s" % (N, name))
    out.append("v_%s.fill %s" % (name, ", ".join(fmt(v) for v in values)))
    out.append("mtos(v_%s, %s)" % (name, name))
    out.append("delete v_%s" % name)
out.append("scalar ref_cases = %d" % len(cases))
for i, case in enumerate(cases, 1):
    command, dep, b, se, qse, logl, l0 = case[:7]
    out.append('string ref_command%d = "%s"' % (i, command))
    out.append('string ref_dep%d = "%s"' % (i, dep))
    options = case[7] if len(case) > 7 else "d=x, " if command == "binary" else "d=b, " if dep == "yn" else ""
    out.append('string ref_options%d = "%s"' % (i, options))
    out.append("scalar ref_obs%d = %d" % (i, case[8] if len(case) > 8 else N))
    if len(case) > 9:
        out.append("scalar ref_ssr%d = %s" % (i, fmt(case[9])))
    for j in range(len(b)):
        out.append("scalar ref_coef%d_%d = %s" % (i, j + 1, fmt(b[j])))
        out.append("scalar ref_se%d_%d = %s" % (i, j + 1, fmt(se[j])))
        if not math.isnan(qse[j]):
            out.append("scalar ref_qse%d_%d = %s" % (i, j + 1, fmt(qse[j])))
    out.append("scalar ref_logl%d = %s" % (i, fmt(logl)))
    if not math.isnan(l0):
        out.append("scalar ref_l0%d = %s" % (i, fmt(l0)))
hl, andrews, hits0, hits1 = logit_fit_views()
out.append("scalar ref_hl = %s" % fmt(hl))
out.append("scalar ref_andrews = %s" % fmt(andrews))
out.append("scalar ref_hits0 = %d" % hits0)
out.append("scalar ref_hits1 = %d" % hits1)
here = os.path.dirname(os.path.abspath(__file__))
target = os.path.join(here, "..", "..", "programs", "_discrete_reference.prg")
with open(target, "w") as f:
    f.write("\n".join(out) + "\n")
