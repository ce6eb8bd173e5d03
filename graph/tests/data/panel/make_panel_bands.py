#!/usr/bin/env python3
"""Reference values of the panel band graphs: the mean, sample standard
deviation, median and quantiles over the cross-sections at each period.

The panel has four cross-sections of the years 1990 to 1994, stacked by
cross-section (observation t is cross-section t // 5, year 1990 + t % 5).
x = mod(7 t + 3, 11) - 2.5 (t >= 10), NA in 1993 and for cross-section 2 in
1991. The quantiles are those of plotting position (r - 0.5) / n with
linear interpolation between order statistics (R's quantile type 5), written
out here rather than taken from a library. Beyond the first and the last
plotting position (n p + 0.5 below 1 or above n) the system leaves the
quantile undefined, where R's type 5 repeats the extreme order statistic:
those periods are NA here.

Writes panel_bands.txt: one line per period and statistic,
"period statistic value" with NA for missing values.
"""

import math
import os


def values():
    x = {}
    for t in range(20):
        section, year = t // 5, 1990 + t % 5
        v = (7 * t + 3) % 11 - 2.5 * (t >= 10)
        if year == 1993 or (section == 2 and year == 1991):
            v = None
        x[t] = (year, v)
    return x


def mean(v):
    m = sum(v) / len(v)
    return m + sum(a - m for a in v) / len(v)


def sd(v):
    if len(v) < 2:
        return None
    m = mean(v)
    return math.sqrt(sum((a - m) ** 2 for a in v) / (len(v) - 1))


def quantile(v, p):
    s = sorted(v)
    n = len(s)
    h = n * p + 0.5
    if h < 1 or h > n:
        return None
    k = int(math.floor(h))
    if k == n:
        return s[-1]
    return s[k - 1] + (h - k) * (s[k] - s[k - 1])


def main():
    by_year = {}
    for t, (year, v) in sorted(values().items()):
        by_year.setdefault(year, [])
        if v is not None:
            by_year[year].append(v)
    lines = []
    for year in sorted(by_year):
        v = by_year[year]
        stats = {
            "mean": mean(v) if v else None,
            "sd": sd(v) if v else None,
            "median": quantile(v, 0.5) if v else None,
            "q25": quantile(v, 0.25) if v else None,
            "q75": quantile(v, 0.75) if v else None,
            "q005": quantile(v, 0.005) if v else None,
            "q995": quantile(v, 0.995) if v else None,
            "min": min(v) if v else None,
            "max": max(v) if v else None,
        }
        for name, value in stats.items():
            lines.append(f"{year} {name} {'NA' if value is None else repr(value)}")
    out = os.path.join(os.path.dirname(os.path.abspath(__file__)), "panel_bands.txt")
    with open(out, "w") as f:
        f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
