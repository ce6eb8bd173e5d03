#!/usr/bin/python3
"""Reference quantiles for the six quantile methods, computed by numpy.

Run with Debian's /usr/bin/python3 (numpy 1.22 or newer) from this folder:
    /usr/bin/python3 make_quantile_methods.py > quantile_methods.tsv

Each method code matches one of numpy's continuous quantile definitions:
    0 rankit           x = 0.5 + n p        numpy "hazen"
    1 ordinary         x = n p              numpy "interpolated_inverted_cdf"
    2 van der Waerden  x = (n + 1) p        numpy "weibull"
    3 Blom             x = 3/8 + (n + 1/4) p  numpy "normal_unbiased"
    4 Tukey            x = 1/3 + (n + 1/3) p  numpy "median_unbiased"
    5 Gumbel           x = 1 + (n - 1) p    numpy "linear"
numpy clamps a position outside 1..n to the smallest or largest value; the
program answers NA there, so those rows carry "NA" instead of numpy's value.

Output: "data" lines (name, then the values, tab separated) followed by
"case" lines (data name, method code, probability, expected value), the
expected value printed with 17 significant digits.
"""

import random

import numpy as np

METHODS = [
    (0, "hazen", lambda n: (0.5, n)),
    (1, "interpolated_inverted_cdf", lambda n: (0.0, n)),
    (2, "weibull", lambda n: (0.0, n + 1.0)),
    (3, "normal_unbiased", lambda n: (0.375, n + 0.25)),
    (4, "median_unbiased", lambda n: (1.0 / 3.0, n + 1.0 / 3.0)),
    (5, "linear", lambda n: (1.0, n - 1.0)),
]

PROBABILITIES = [0.0, 0.01, 0.05, 0.1, 0.2, 0.25, 1.0 / 3.0, 0.5, 0.6, 0.75, 0.9, 0.95, 0.99, 1.0]


def datasets():
    rng = random.Random(20240417)
    yield "single", [7.25]
    yield "pair", [3.0, -1.5]
    yield "five_unsorted", [4.0, 1.0, 5.0, 2.0, 3.0]
    yield "ties", [2.0, 2.0, 2.0, 5.0, 5.0, 9.0, 1.0, 1.0]
    yield "uniform_37", [round(rng.uniform(-100.0, 100.0), 6) for _ in range(37)]
    yield "integers_120", [float(rng.randint(0, 30)) for _ in range(120)]


def main():
    sets = list(datasets())
    for name, values in sets:
        print("data\t" + name + "\t" + "\t".join(repr(v) for v in values))
    for name, values in sets:
        n = len(values)
        data = np.array(values)
        for code, numpy_method, constants in METHODS:
            a, b = constants(n)
            for p in PROBABILITIES:
                x = a + b * p
                if 1.0 <= x <= n:
                    expected = "%.17g" % float(np.quantile(data, p, method=numpy_method))
                else:
                    expected = "NA"
                print("case\t%s\t%d\t%r\t%s" % (name, code, p, expected))


if __name__ == "__main__":
    main()
