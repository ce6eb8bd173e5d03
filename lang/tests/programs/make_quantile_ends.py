"""Writes the table of fn_quantile_ends.prg: each quantile function's value at
p = 0 and p = 1, which is the end of the distribution's support, from
scipy.stats' ppf (NA where that end is infinite).

    python3 make_quantile_ends.py

prints the lines of the program's table (call, value at 0, value at 1).
"""
import math

from scipy import stats

# (the program's call with P for the probability, the scipy distribution)
CASES = [
    ("@qnorm(P)", stats.norm()),
    ("@qtdist(P, 3)", stats.t(3)),
    ("@qchisq(P, 3)", stats.chi2(3)),
    ("@qfdist(P, 3, 10)", stats.f(3, 10)),
    ("@qexp(P, 2)", stats.expon(scale=2)),
    ("@qextreme(P)", stats.gumbel_l()),
    ("@qlogistic(P)", stats.logistic()),
    ("@qlaplace(P)", stats.laplace()),
    ("@qged(P, 1.5)", stats.gennorm(1.5)),
    ("@qgamma(P, 2, 3)", stats.gamma(3, scale=2)),
    ("@qbeta(P, 2, 3)", stats.beta(2, 3)),
    ("@qlognorm(P, 0, 1)", stats.lognorm(1)),
    ("@qunif(P, 1, 4)", stats.uniform(1, 3)),
    ("@qweib(P, 2, 3)", stats.weibull_min(3, scale=2)),
    ("@qpareto(P, 1.5, 3)", stats.pareto(3, scale=1.5)),
    ("@qbinom(P, 10, 0.3)", stats.binom(10, 0.3)),
    ("@qnegbin(P, 3, 0.4)", stats.nbinom(3, 0.4)),
    ("@qpoisson(P, 2)", stats.poisson(2)),
    ("@qtukey(P, 3, 10)", stats.studentized_range(3, 10)),
]


def text(x):
    return "na" if math.isinf(x) else repr(float(x))


for call, dist in CASES:
    # A discrete distribution's quantile at 0 is the smallest value of its
    # support; scipy gives the value below it there.
    low = dist.ppf(0.0)
    if hasattr(dist.dist, "pmf"):
        low = dist.support()[0]
    print(f"{call.replace(' ', '')} {text(low)} {text(dist.ppf(1.0))}")
