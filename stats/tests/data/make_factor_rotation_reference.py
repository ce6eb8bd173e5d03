#!/usr/bin/env python3
"""Reference rotations of the 6 x 2 loadings A below, written to
factor_rotation_reference.csv (key,index,value; loadings column-major after
ordering the factors by descending sums of squares and reflecting them to
non-negative sums).

The method is independent of the gradient-projection iterations under test:
with two factors an orthogonal rotation is one angle, found here by a fine
grid and then bisection on the central-difference derivative; an oblique
rotation is two column angles of T, found by a grid and Newton steps on
numerical derivatives. The criteria are coded from their published
definitions (varimax as the sum of column variances of squared loadings,
quartimax as the sum of fourth powers, and so on). Promax follows the
varimax solution with a regression through the normal equations;
Harris-Kaiser rotates the column-normalised loadings by varimax.
Plain Python: run `python3 make_factor_rotation_reference.py`.
"""
import math
import os

A = [[0.70, 0.30], [0.65, 0.35], [0.60, 0.25], [0.45, -0.50], [0.50, -0.55], [0.40, -0.45]]
P, M = 6, 2


def matmul(x, y):
    return [[sum(x[i][k] * y[k][j] for k in range(len(y))) for j in range(len(y[0]))] for i in range(len(x))]


def inv2(t):
    d = t[0][0] * t[1][1] - t[0][1] * t[1][0]
    return [[t[1][1] / d, -t[0][1] / d], [-t[1][0] / d, t[0][0] / d]]


def transpose(x):
    return [list(r) for r in zip(*x)]


def xlogx(x):
    return x * math.log(x) if x > 0 else 0.0


# Criteria from their published forms (to be minimised).
def varimax(l):
    total = 0.0
    for j in range(M):
        sq = [l[i][j] ** 2 for i in range(P)]
        mean = sum(sq) / P
        total += sum((s - mean) ** 2 for s in sq)
    return -total


def quartimax(l):
    return -sum(x ** 4 for r in l for x in r)


def orthomax(gamma):
    def f(l):
        total = 0.0
        for j in range(M):
            sq = [l[i][j] ** 2 for i in range(P)]
            total += sum(s * s for s in sq) - gamma / P * sum(sq) ** 2
        return -total
    return f


def entropy(l):
    return -0.5 * sum(xlogx(x * x) for r in l for x in r)


def entropy_ratio(l):
    cols = [sum(l[i][j] ** 2 for i in range(P)) for j in range(M)]
    s = sum(cols)
    q1 = sum(-sum(xlogx(l[i][j] ** 2 / cols[j]) for i in range(P)) for j in range(M))
    q2 = -sum(xlogx(c / s) for c in cols)
    return math.log(q1 / q2)


def infomax(l):
    s = sum(x * x for r in l for x in r)
    q0 = -sum(xlogx(x * x / s) for r in l for x in r)
    q1 = -sum(xlogx(sum(x * x for x in r) / s) for r in l)
    q2 = -sum(xlogx(sum(l[i][j] ** 2 for i in range(P)) / s) for j in range(M))
    return q0 - q1 - q2


def tandem(second):
    def f(l):
        total = 0.0
        for i in range(P):
            for k in range(P):
                r = sum(l[i][j] * l[k][j] for j in range(M))
                w = (1 - r * r) if second else r * r
                total += w * sum(l[i][j] ** 2 * l[k][j] ** 2 for j in range(M))
        return total if second else -total
    return f


def oblimin(gamma):
    # Sum over factor pairs of the covariance of squared loadings.
    def f(l):
        sq = [[x * x for x in r] for r in l]
        total = 0.0
        for j in range(M):
            for k in range(M):
                if j == k:
                    continue
                cross = sum(sq[i][j] * sq[i][k] for i in range(P))
                cj = sum(sq[i][j] for i in range(P))
                ck = sum(sq[i][k] for i in range(P))
                total += cross - gamma / P * cj * ck
        return total
    return f


def crawford_ferguson(kappa):
    # Variable complexity weighted by 1 - kappa plus factor complexity
    # weighted by kappa, as sums over distinct pairs.
    def f(l):
        sq = [[x * x for x in r] for r in l]
        rows = sum(sq[i][j] * sq[i][k] for i in range(P) for j in range(M) for k in range(M) if j != k)
        cols = sum(sq[i][j] * sq[h][j] for j in range(M) for i in range(P) for h in range(P) if i != h)
        return (1 - kappa) * rows + kappa * cols
    return f


TARGET = [[0.8, 0.0], [0.7, 0.0], [0.6, 0.0], [0.0, 0.7], [0.0, 0.6], [0.0, 0.5]]


def target_rotation():
    # Least squares to TARGET over the whole circle (the criterion keeps
    # signs, so no quarter turn is equivalent to another).
    def g(phi):
        l = orth_loadings(A, phi)
        return sum((l[i][j] - TARGET[i][j]) ** 2 for i in range(P) for j in range(M))
    n = 40000
    best = min(range(n), key=lambda k: g(k * 2 * math.pi / n))
    h = 1e-6

    def d(phi):
        return (g(phi + h) - g(phi - h)) / (2 * h)
    lo, hi = (best - 1) * 2 * math.pi / n, (best + 1) * 2 * math.pi / n
    for _ in range(200):
        mid = 0.5 * (lo + hi)
        if d(mid) > 0:
            hi = mid
        else:
            lo = mid
    return orth_loadings(A, 0.5 * (lo + hi))


def geomin(eps):
    def f(l):
        return sum(math.exp(sum(math.log(x * x + eps) for x in r) / M) for r in l)
    return f


def oblimax(l):
    return -math.log(sum(x ** 4 for r in l for x in r) / sum(x * x for r in l for x in r) ** 2)


def bentler(l):
    sq = [[x * x for x in r] for r in l]
    mm = [[sum(sq[i][j] * sq[i][k] for i in range(P)) for k in range(M)] for j in range(M)]
    det = mm[0][0] * mm[1][1] - mm[0][1] * mm[1][0]
    return math.log(mm[0][0] * mm[1][1]) - math.log(det)


def orth_loadings(a, phi):
    c, s = math.cos(phi), math.sin(phi)
    return matmul(a, [[c, -s], [s, c]])


def orth_rotate(crit, a=A):
    def g(phi):
        return crit(orth_loadings(a, phi))
    n = 20000
    best = min(range(n), key=lambda k: g(k * (math.pi / 2) / n))
    h = 1e-6

    def d(phi):
        return (g(phi + h) - g(phi - h)) / (2 * h)
    lo, hi = (best - 1) * (math.pi / 2) / n, (best + 1) * (math.pi / 2) / n
    if d(lo) > 0 or d(hi) < 0:
        raise SystemExit("no bracket")
    for _ in range(200):
        mid = 0.5 * (lo + hi)
        if d(mid) > 0:
            hi = mid
        else:
            lo = mid
    phi = 0.5 * (lo + hi)
    c, s = math.cos(phi), math.sin(phi)
    return orth_loadings(a, phi), [[c, -s], [s, c]]


def obl_loadings(a, ang):
    t = [[math.cos(ang[0]), math.cos(ang[1])], [math.sin(ang[0]), math.sin(ang[1])]]
    return matmul(a, transpose(inv2(t))), t


def obl_rotate(crit):
    def g(ang):
        return crit(obl_loadings(A, ang)[0])
    # Column angles near the axes; the two columns must stay apart.
    best, arg = None, None
    n = 240
    for i in range(n):
        for k in range(n):
            ang = (-math.pi / 2 + math.pi * i / n, -math.pi / 2 + math.pi * k / n + 0.0)
            if abs(math.sin(ang[1] - ang[0])) < 0.2:
                continue
            v = g(ang)
            if best is None or v < best:
                best, arg = v, ang
    x = list(arg)
    h = 1e-5
    for _ in range(60):
        def grad(y):
            out = []
            for j in range(2):
                up, dn = list(y), list(y)
                up[j] += h
                dn[j] -= h
                out.append((g(up) - g(dn)) / (2 * h))
            return out
        gr = grad(x)
        hess = [[0.0, 0.0], [0.0, 0.0]]
        for j in range(2):
            up, dn = list(x), list(x)
            up[j] += h
            dn[j] -= h
            gu, gd = grad(up), grad(dn)
            for k in range(2):
                hess[k][j] = (gu[k] - gd[k]) / (2 * h)
        hi = inv2(hess)
        step = [hi[0][0] * gr[0] + hi[0][1] * gr[1], hi[1][0] * gr[0] + hi[1][1] * gr[1]]
        x = [x[0] - step[0], x[1] - step[1]]
        if max(abs(s) for s in step) < 1e-13:
            break
    l, t = obl_loadings(A, x)
    return l, t


def order_reflect(l):
    cols = [[l[i][j] for i in range(P)] for j in range(M)]
    cols.sort(key=lambda c: -sum(x * x for x in c))
    cols = [c if sum(c) >= 0 else [-x for x in c] for c in cols]
    return [x for c in cols for x in c]


def promax(power):
    l, t = orth_rotate(varimax)
    target = []
    for r in l:
        n = math.sqrt(sum(x * x for x in r))
        target.append([math.copysign(abs(x / n) ** power, x) for x in r])
    for j in range(M):
        big = max(abs(target[i][j]) for i in range(P))
        for i in range(P):
            target[i][j] /= big
    ata = matmul(transpose(A), A)
    x = matmul(inv2(ata), matmul(transpose(A), target))
    tt = transpose(inv2(x))
    norms = [math.sqrt(tt[0][j] ** 2 + tt[1][j] ** 2) for j in range(M)]
    tt = [[tt[i][j] / norms[j] for j in range(M)] for i in range(M)]
    return matmul(A, transpose(inv2(tt))), tt


def harris_kaiser():
    q = [math.sqrt(sum(A[i][j] ** 2 for i in range(P))) for j in range(M)]
    scaled = [[A[i][j] / q[j] for j in range(M)] for i in range(P)]
    _, ts = orth_rotate(varimax, scaled)
    tt = [[q[i] * ts[i][j] for j in range(M)] for i in range(M)]
    norms = [math.sqrt(tt[0][j] ** 2 + tt[1][j] ** 2) for j in range(M)]
    tt = [[tt[i][j] / norms[j] for j in range(M)] for i in range(M)]
    return matmul(A, transpose(inv2(tt))), tt


def main():
    rows = []
    for name, crit in [("varimax", varimax), ("quartimax", quartimax), ("orthomax_half", orthomax(0.5)),
                       ("entropy", entropy), ("entratio", entropy_ratio), ("infomax", infomax),
                       ("tandemi", tandem(False)), ("tandemii", tandem(True)),
                       ("cf_quarter", crawford_ferguson(0.25))]:
        rows.append((name, order_reflect(orth_rotate(crit)[0])))
    for name, crit in [("quartimin", oblimin(0.0)), ("oblimin_half", oblimin(0.5)), ("geomin", geomin(0.01)),
                       ("oblimax", oblimax), ("bentler", bentler), ("cf_tenth", crawford_ferguson(0.1))]:
        l, t = obl_rotate(crit)
        rows.append((name, order_reflect(l)))
        corr = sum(t[i][0] * t[i][1] for i in range(M))
        rows.append((name + "_corr", [abs(corr)]))
    # Target keeps its columns' order and signs.
    rows.append(("target", [target_rotation()[i][j] for j in range(M) for i in range(P)]))
    l, t = promax(3.0)
    rows.append(("promax", order_reflect(l)))
    l, t = harris_kaiser()
    rows.append(("hk", order_reflect(l)))
    here = os.path.dirname(os.path.abspath(__file__))
    with open(os.path.join(here, "factor_rotation_reference.csv"), "w") as out:
        out.write("key,index,value\n")
        for name, values in rows:
            for k, v in enumerate(values):
                out.write("%s,%d,%.17g\n" % (name, k, v))


if __name__ == "__main__":
    main()
