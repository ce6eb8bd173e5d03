"""Writes reference_mpmath.csv: values computed with mpmath at 40 digits where
R's own functions are approximations (Student t beyond 4e5 degrees of
freedom) or absent (erfc), and for huge shapes. Run once with:
python3 make_reference_mpmath.py
Columns as in reference_r.csv."""
import mpmath as mp

mp.mp.dps = 40
rows = []


def add(fn, a, b, c, v, tol, kind="rel"):
    rows.append("%s,%s,%s,%s,%s,%s,%g" % (fn, repr(float(a)), repr(float(b)), repr(float(c)),
                                          mp.nstr(v, 20, min_fixed=0, max_fixed=0), kind, tol))


BULK, TAIL = 1e-13, 1e-10

for x in [-6, -3, -1, -0.46875, -0.2, 1e-12, 0.3, 0.46875, 0.5, 2, 4, 4.5, 10, 26]:
    v = mp.erfc(mp.mpf(x))
    add("complementaryErrorFunction", x, 0, 0, v, BULK if v > 1e-8 else TAIL)
for x in [-5, -1, -0.1, 1e-8, 0.5, 2, 5]:
    add("errorFunctionByGamma", x, 0, 0, mp.erf(mp.mpf(x)), BULK)
    add("complementaryErrorFunctionByGamma", x, 0, 0, mp.erfc(mp.mpf(x)), BULK if x < 5 else TAIL)


def tail_points(start, scale, direction, end):
    """Break points from start outwards, fine where a steep tail has its mass."""
    pts = [start + direction * k * scale for k in (0, 0.1, 0.3, 1, 2, 4, 8, 16, 32, 64, 128)]
    pts = [p for p in pts if (p - end) * direction < 0] + [end]
    return pts if direction > 0 else pts[::-1]


def t_upper(t, nu):
    """P(T > t) for t >= 0 as an integral of the density."""
    t, nu = mp.mpf(t), mp.mpf(nu)
    c = mp.exp(mp.loggamma((nu + 1) / 2) - mp.loggamma(nu / 2)) / mp.sqrt(nu * mp.pi)
    f = lambda s: c * mp.exp(-(nu + 1) / 2 * mp.log1p(s * s / nu))
    return mp.quad(f, tail_points(t, 1 / max(t, 1), 1, t + 200) + [mp.inf])


for nu in [1e6, 1e8, 1e12, 1e20]:
    for t in [0.001, 0.5, 1.96, 5, 12, 30]:
        v = t_upper(float(t), float(nu))
        add("tCdf", t, nu, 1, v, BULK if v > 1e-8 else TAIL)
        add("tCdf", -t, nu, 1, 1 - v, BULK)


def gamma_pair(a, x):
    """P(a, x) and Q(a, x): the smaller tail as an integral of the density in
    z = (s - a)/sqrt(a), the other as its complement."""
    a, x = mp.mpf(a), mp.mpf(x)
    r = mp.sqrt(a)
    logc = -mp.loggamma(a) + mp.log(r)
    f = lambda z: mp.exp((a - 1) * mp.log(a + z * r) - (a + z * r) + logc)
    z0 = (x - a) / r
    direction = 1 if z0 >= 0 else -1
    small = mp.quad(f, tail_points(z0, 1 / max(abs(z0), 1), direction, direction * 80))
    return (1 - small, small) if z0 >= 0 else (small, 1 - small)


for a in [1e14, 5e15]:
    for k in [-20, -2, -0.3, 0, 0.7, 3, 20]:
        x = float(a + k * mp.sqrt(a))
        p, q = gamma_pair(a, x)
        add("incompleteGammaRatio", a, x, 0, p, BULK if p > 1e-8 else TAIL)
        add("incompleteGammaComplement", a, x, 0, q, BULK if q > 1e-8 else TAIL)

def beta_lower(x, a, b):
    """I_x(a, b) as an integral of the density, for large a and b."""
    x, a, b = mp.mpf(x), mp.mpf(a), mp.mpf(b)
    lc = mp.loggamma(a + b) - mp.loggamma(a) - mp.loggamma(b)
    f = lambda t: mp.exp((a - 1) * mp.log(t) + (b - 1) * mp.log1p(-t) + lc)
    m = a / (a + b)
    s = mp.sqrt(a * b / ((a + b) ** 2 * (a + b + 1)))
    if x < m:
        return mp.quad(f, tail_points(x, s / 5, -1, max(m - 60 * s, mp.mpf(0))))
    return 1 - mp.quad(f, tail_points(x, s / 5, 1, min(m + 60 * s, mp.mpf(1))))


for a, b in [(1e5, 1e5), (3e6, 1e6)]:
    m = mp.mpf(a) / (a + b)
    s = mp.sqrt(mp.mpf(a) * b / ((a + b) ** 2 * (a + b + 1)))
    for k in [-9, -5, -1, 0, 1, 5, 9]:
        x = float(m + k * s)
        lower = beta_lower(x, a, b)
        add("incompleteBetaRatio0", x, a, b, lower, BULK if lower > 1e-8 else TAIL)
        add("incompleteBetaRatio1", x, a, b, 1 - lower, BULK if 1 - lower > 1e-8 else TAIL)


def quantile(cdf, p, lo, hi):
    """The root of cdf(e^u) = p by the Illinois method on log cdf."""
    p = mp.mpf(p)
    u = mp.findroot(lambda u: mp.log(cdf(mp.exp(u))) - mp.log(p), (lo, hi), solver="illinois", tol=1e-60)
    return mp.exp(u)


def t_cdf_upper_exact(t, nu):
    t, nu = mp.mpf(t), mp.mpf(nu)
    return mp.betainc(nu / 2, mp.mpf(1) / 2, 0, nu / (nu + t * t), regularized=True) / 2


def f_cdf(x, n1, n2):
    n1, n2 = mp.mpf(n1), mp.mpf(n2)
    return mp.betainc(n1 / 2, n2 / 2, 0, n1 * x / (n1 * x + n2), regularized=True)


for nu in [0.1, 0.5]:
    p = 1 - 1e-12
    q = 1 - mp.mpf(p)
    add("studentTQuantile", p, nu, 0, quantile(lambda t: t_cdf_upper_exact(t, nu), q, 1, 700), TAIL)
for n1, n2, p in [(1, 1, 1e-20), (3, 10, 1e-20), (5, 1e4, 1e-20), (0.5, 2.5, 1e-20), (0.5, 2.5, 0.01),
                  (0.5, 2.5, 0.5), (0.5, 2.5, 0.95)]:
    add("fQuantile", p, n1, n2, quantile(lambda x: f_cdf(x, n1, n2), p, -400, 10), TAIL)

with open("reference_mpmath.csv", "w") as out:
    out.write("function,a,b,c,expected,kind,tolerance\n")
    out.write("\n".join(rows) + "\n")
