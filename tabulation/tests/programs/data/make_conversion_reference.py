#!/usr/bin/python3
"""Writes the reference of the conversion programs (conv_into_*.prg): what
each method gives when a series moves between pages of other frequencies,
computed here from the methods' definitions, independently of the program.

Six pages, one per frequency, with partial periods at both ends, the leap
day of 2020 and a week over the new year (Wednesday 30 December 2020 to
Tuesday 5 January 2021):
    d7  daily, 29 January 2020 (a Wednesday) to 12 January 2021
    d5  week days over the same days
    w   weeks from Wednesday 29 January 2020, the last one from 6 January 2021
    m   December 2019 to February 2021
    q   2019Q4 to 2021Q2
    a   2018 to 2022
Each page holds a series X (values below, with two NAs and a run of equal
values); the program moves X from every page to every other by COPY, by a
link and by FETCH with each method, and compares with the column written
here.

The definitions:
- Periods are the calendar's: a day, a week day (a five-day page's period is
  its day, so Saturdays and Sundays lie in none), a week from Wednesday to
  Tuesday, a month, a quarter, a year. Frequencies rank a < q < m < w < d5 =
  d7; the two daily pages rank alike and meet observation by observation.
- To a lower frequency, a destination period holds the source observations
  whose periods start in it. The contractions (mean, median, extremes, sum,
  sum of squares, variance with divisor n, standard deviation with n - 1,
  skewness, kurtosis, the quantile at 0.25 read at the position 0.5 + n p
  between the sorted values, counts, first, last, the one value) go over the
  non-NA values; a period without a value gets NA (0 for the counts). With
  the NA rule (the letter n) a period with an NA among its observations gets
  NA, and so do the first and the last destination periods when the source
  starts after the first begins or ends before the last ends.
- To a higher frequency, a destination period belongs to the source period
  its start lies in. By the letters (a conversion by date): r repeats the
  value over the destination periods of its period, d divides it by their
  number (counted in the calendar, on the page or not), f and l put it in
  the first or the last of them (the calendar's; NA when that one lies off
  the page), i goes linearly from the previous period's value to the value
  at the last destination period, c is the natural cubic spline through the
  values placed at the last destination period of each period (scipy's
  CubicSpline with bc_type="natural", over each run of non-NA values), and q
  and t are the local quadratics through three neighbouring periods whose
  average (q) or sum (t) over each equals the period's value (solved with
  numpy; the script checks the match). Destination periods before the first
  source period and after the last get NA. By the words (a match merge on
  the dates), first and last as the letters, and every other word the
  contraction of its period's one value in each destination period of it.

The mean of every contraction to a lower frequency is checked against
pandas' resample where pandas has the frequency (days to weeks from
Wednesday, months, quarters and years).

Writes data/conversion_<page>.csv (the page's dates, X, and the wanted
columns) and _conversion_cases_<page>.prg (the cases into that page), beside
this script's folder. Run: /usr/bin/python3 make_conversion_reference.py
"""
import datetime as dt
import math
import os

import numpy as np
import pandas as pd
from scipy.interpolate import CubicSpline

HERE = os.path.dirname(os.path.abspath(__file__))
PROGRAMS = os.path.dirname(HERE)
NA = float("nan")

FREQS = ["d7", "d5", "w", "m", "q", "a"]
RANK = {"a": 0, "q": 1, "m": 2, "w": 3, "d5": 4, "d7": 4}
NAMES = {"d7": "days", "d5": "week days", "w": "weeks", "m": "months", "q": "quarters", "a": "years"}


# --------------------------------------------------------------- calendars

def add_months(d, n):
    y, m = divmod(d.year * 12 + d.month - 1 + n, 12)
    return dt.date(y, m + 1, 1)


class Calendar:
    """Period i of a page (i may lie off the page): its first and last day."""

    def __init__(self, freq, first, count):
        self.freq, self.first, self.count = freq, first, count

    def period(self, i):
        f, d = self.freq, self.first
        if f == "d7":
            s = d + dt.timedelta(days=i)
            return s, s
        if f == "d5":
            s = d
            step = 1 if i >= 0 else -1
            for _ in range(abs(i)):
                s += dt.timedelta(days=step)
                while s.weekday() >= 5:
                    s += dt.timedelta(days=step)
            return s, s
        if f == "w":
            s = d + dt.timedelta(days=7 * i)
            return s, s + dt.timedelta(days=6)
        months = {"m": 1, "q": 3, "a": 12}[f]
        s = add_months(d, months * i)
        return s, add_months(s, months) - dt.timedelta(days=1)

    def start(self, i):
        return self.period(i)[0]

    def end(self, i):
        return self.period(i)[1]

    def holding(self, day):
        """The period holding the day, or None (a weekend of a five-day page)."""
        i = 0
        while self.start(i) > day:
            i -= 1
        while self.end(i) < day:
            i += 1
        return i if self.start(i) <= day <= self.end(i) else None


PAGES = {
    "d7": Calendar("d7", dt.date(2020, 1, 29), 350),
    "d5": Calendar("d5", dt.date(2020, 1, 29), 250),
    "w": Calendar("w", dt.date(2020, 1, 29), 50),
    "m": Calendar("m", dt.date(2019, 12, 1), 15),
    "q": Calendar("q", dt.date(2019, 10, 1), 7),
    "a": Calendar("a", dt.date(2018, 1, 1), 5),
}
# The WFCREATE/PAGECREATE ranges of the pages.
RANGES = {
    "d7": "d7 2020-01-29 2021-01-12",
    "d5": "d5 2020-01-29 2021-01-12",
    "w": "w 2020-01-29 2021-01-12",
    "m": "m 2019m12 2021m2",
    "q": "q 2019q4 2021q2",
    "a": "a 2018 2022",
}


def check_pages():
    assert PAGES["d7"].end(349) == dt.date(2021, 1, 12)
    assert PAGES["d5"].end(249) == dt.date(2021, 1, 12)
    assert PAGES["w"].start(49) == dt.date(2021, 1, 6)
    assert PAGES["m"].start(14) == dt.date(2021, 2, 1)
    assert PAGES["q"].start(6) == dt.date(2021, 4, 1)
    assert PAGES["a"].start(4) == dt.date(2022, 1, 1)


# Where X is NA, and where it holds one value over several periods.
NA_AT = {"d7": [3, 346], "d5": [3, 246], "w": [3, 46], "m": [3, 12], "q": [4], "a": [3]}
RUNS = {"d7": range(98, 112), "d5": range(80, 89), "w": range(17, 23), "m": range(7, 10), "q": [], "a": []}


def values_of(freq):
    """X of a page: a wave with NAs and a run of one value."""
    k = FREQS.index(freq)
    x = [round(50 + 12 * math.sin(0.37 * i + k) + 0.05 * i * (k + 1), 2) for i in range(PAGES[freq].count)]
    for i in RUNS[freq]:
        x[i] = 42.5
    for i in NA_AT[freq]:
        x[i] = NA
    return x


def isna(v):
    return v is None or (isinstance(v, float) and math.isnan(v))


# ------------------------------------------------------------ contractions

def hazen_quantile(values, p):
    v = sorted(values)
    n = len(v)
    x = 0.5 + n * p
    if n < 1 or x < 1 or x > n:
        return NA
    k = int(math.floor(x))
    f = x - k
    if f == 0 or k == n:
        return v[k - 1]
    return v[k - 1] + f * (v[k] - v[k - 1])


def contract(word, group, strict):
    """The contraction of a group's values (in observation order)."""
    if strict and word in ("mean", "median", "max", "min", "sum", "sumsq", "var", "sd", "skew", "kurt",
                           "quantile") and any(isna(v) for v in group):
        return NA
    vals = [v for v in group if not isna(v)]
    m = len(vals)
    if word == "nobs":
        return float(m)
    if word == "nas":
        return float(len(group) - m)
    if word in ("first", "last"):
        if strict:
            return (group[0] if word == "first" else group[-1]) if group else NA
        if not vals:
            return NA
        return vals[0] if word == "first" else vals[-1]
    if word == "unique":
        if not group or isna(group[0]):
            return NA
        return group[0] if all(not isna(v) and v == group[0] for v in group) else NA
    if m < 1:
        return NA
    mean = sum(vals) / m
    d = [v - mean for v in vals]
    if word == "mean":
        return mean + sum(d) / m
    if word == "sum":
        return math.fsum(vals)
    if word == "sumsq":
        return math.fsum(v * v for v in vals)
    if word == "max":
        return max(vals)
    if word == "min":
        return min(vals)
    if word == "median":
        return float(np.median(vals))
    if word == "quantile":
        return hazen_quantile(vals, 0.25)
    s1, s2 = sum(d), sum(e * e for e in d)
    if word == "var":
        return (s2 - s1 * s1 / m) / m
    if word == "sd":
        return math.sqrt((s2 - s1 * s1 / m) / (m - 1)) if m >= 2 else NA
    s2p = (s2 - m * (s1 / m) ** 2) / m
    if s2p == 0:
        return NA
    if word == "skew":
        return (sum(e ** 3 for e in d) / m) / s2p ** 1.5
    if word == "kurt":
        return (sum(e ** 4 for e in d) / m) / s2p ** 2
    raise ValueError(word)


LETTER_WORDS = {"a": "mean", "s": "sum", "f": "first", "l": "last", "x": "max", "m": "min"}


def to_lower(src, dst, word, strict):
    """A contraction from the higher frequency src to dst."""
    sc, dc = PAGES[src], PAGES[dst]
    x = values_of(src)
    counts = word in ("nobs", "nas")
    out = []
    lower = upper = None
    if strict and RANK[src] != RANK[dst]:
        first, last = sc.start(0), sc.end(sc.count - 1)
        for j in range(dc.count):
            s, e = dc.period(j)
            if s <= first <= e:
                lower = dc.start(j + 1) if first > s else s
            if s <= last <= e:
                upper = dc.start(j - 1) if last < e else s
    for j in range(dc.count):
        s, e = dc.period(j)
        if RANK[src] == RANK[dst]:
            group = [x[i] for i in range(sc.count) if sc.start(i) == s]
        else:
            group = [x[i] for i in range(sc.count) if s <= sc.start(i) <= e]
        if (lower is not None and s < lower) or (upper is not None and s > upper):
            out.append(NA)
        elif not group:
            out.append(0.0 if counts else NA)
        else:
            out.append(contract(word, group, strict))
    return out


def check_means_with_pandas(src, dst):
    """The mean of a contraction, as pandas' resample takes it."""
    rule = {"w": "W-TUE", "m": "MS", "q": "QS", "a": "AS"}.get(dst)
    if rule is None or src not in ("d7", "d5", "w", "m", "q"):
        return
    sc, dc = PAGES[src], PAGES[dst]
    starts = pd.DatetimeIndex([pd.Timestamp(sc.start(i)) for i in range(sc.count)])
    series = pd.Series(values_of(src), index=starts)
    if rule == "W-TUE":
        # Weeks Wednesday to Tuesday, labelled by their end: move to their start.
        means = series.resample(rule, closed="right", label="right").mean()
        means.index = means.index - pd.Timedelta(days=6)
    else:
        means = series.resample(rule).mean()
    mine = to_lower(src, dst, "mean", False)
    for j in range(dc.count):
        at = pd.Timestamp(dc.start(j))
        theirs = means.get(at, NA)
        assert isna(theirs) == isna(mine[j]) and (isna(theirs) or abs(theirs - mine[j]) < 1e-9), (
            src, dst, j, theirs, mine[j])


# -------------------------------------------------------------- expansions

def positions(src, dst):
    """P[k], k = 0..K: the first destination position (off the page or not)
    whose period starts after source period k - 1 ends."""
    sc, dc = PAGES[src], PAGES[dst]
    out = []
    for k in range(sc.count + 1):
        end = sc.end(k - 1)
        j = dc.holding(end)
        if j is None:
            j = 0
            while dc.start(j) <= end:
                j += 1
            while dc.start(j - 1) > end:
                j -= 1
        else:
            j += 1
        out.append(j)
    assert all(out[k + 1] > out[k] for k in range(sc.count)), (src, dst)
    return out


def to_higher_by_letters(src, dst, letter):
    sc, dc = PAGES[src], PAGES[dst]
    x = values_of(src)
    K, D = sc.count, dc.count
    P = positions(src, dst)
    out = [NA] * D
    first, last = dc.start(0), dc.end(D - 1)
    s = 0
    while s < K - 1 and sc.end(s) < first:
        s += 1
    r = K - 1
    while r > 0 and sc.start(r) > last:
        r -= 1

    def write(j, v):
        if 0 <= j < D:
            out[j] = v

    if letter in ("r", "d", "f", "l"):
        for k in range(s, r + 1):
            n = P[k + 1] - P[k]
            for j in range(P[k], P[k + 1]):
                if letter == "r":
                    write(j, x[k])
                elif letter == "d":
                    write(j, x[k] / n if not isna(x[k]) else NA)
                elif letter == "f":
                    write(j, x[k] if j == P[k] else NA)
                else:
                    write(j, x[k] if j == P[k + 1] - 1 else NA)
    elif letter == "i":
        for k in range(s, r + 1):
            n = P[k + 1] - P[k]
            prev = x[k - 1] if k > 0 else NA
            for h in range(1, n + 1):
                if h < n:
                    w = h / n
                    v = NA if isna(prev) or isna(x[k]) else prev * (1 - w) + x[k] * w
                else:
                    v = x[k]
                write(P[k] + h - 1, v)
    elif letter == "c":
        k = 0
        while k < K:
            if isna(x[k]):
                k += 1
                continue
            e = k
            while e + 1 < K and not isna(x[e + 1]):
                e += 1
            if e > k and e >= s and k <= r:
                t = [P[i + 1] - 1 for i in range(k, e + 1)]
                spline = CubicSpline(t, x[k:e + 1], bc_type="natural")
                write(t[0], x[k])
                for i in range(k + 1, e + 1):
                    for j in range(P[i], P[i + 1]):
                        write(j, float(spline(j)))
            k = e + 1
    elif letter in ("q", "t"):
        sum_matched = letter == "t"
        for a in range(s, r + 1):
            if K < 3:
                for j in range(P[a], P[a + 1]):
                    write(j, NA)
                continue
            base = a - 1
            if a == 0 or (isna(x[a - 1]) and a < K - 2):
                base = a
            elif a == K - 1 or (isna(x[a + 1]) and a > 1):
                base = a - 2
            v = x[base:base + 3]
            if any(isna(e) for e in v):
                for j in range(P[a], P[a + 1]):
                    write(j, NA)
                continue
            rows = []
            spans = []
            for i in range(3):
                j0, j1 = P[base + i] - P[base], P[base + i + 1] - P[base]
                js = np.arange(j0, j1, dtype=float)
                n = j1 - j0
                spans.append(js)
                rows.append([n, js.sum(), (js * js).sum()] if sum_matched else [1.0, js.mean(), (js * js).mean()])
            c = np.linalg.solve(np.array(rows), np.array(v))
            for i, js in enumerate(spans):
                fitted = c[0] + c[1] * js + c[2] * js * js
                matched = fitted.sum() if sum_matched else fitted.mean()
                assert abs(matched - v[i]) < 1e-8 * (1 + abs(v[i])), (src, dst, letter, a, i)
            for j in range(P[a], P[a + 1]):
                t = j - P[base]
                write(j, float(c[0] + c[1] * t + c[2] * t * t))
    else:
        raise ValueError(letter)
    for j in range(D):
        if j < P[0] or j >= P[K]:
            out[j] = NA
    return out


def to_higher_by_words(src, dst, word):
    """A match merge on the dates from a lower frequency."""
    sc, dc = PAGES[src], PAGES[dst]
    x = values_of(src)
    counts = word in ("nobs", "nas")
    out = []
    for j in range(dc.count):
        start = dc.start(j)
        k = sc.holding(start)
        if RANK[src] == RANK[dst]:
            k = next((i for i in range(sc.count) if sc.start(i) == start), None)
        if k is None or not 0 <= k < sc.count:
            out.append(0.0 if counts else NA)
            continue
        value = contract(word, [x[k]], False)
        if RANK[src] != RANK[dst] and word in ("first", "last"):
            neighbour = dc.start(j - 1) if word == "first" else dc.start(j + 1)
            inside = sc.start(k) <= neighbour <= sc.end(k)
            value = NA if inside else value
        out.append(value)
    return out


# ------------------------------------------------------------------ cases

DOWN_LETTERS = ["a", "s", "f", "l", "x", "m"]
DOWN_WORDS = ["mean", "median", "max", "min", "sum", "sumsq", "var", "sd", "skew", "kurt", "quantile",
              "nobs", "nas", "first", "last", "unique"]
UP_LETTERS = ["r", "d", "q", "t", "i", "c", "f", "l"]
UP_WORDS = ["first", "last", "repeat", "distribute"]
UP_CONTRACTIONS = ["mean", "nobs"]
FETCH_DOWN_WORDS = ["mean", "sum", "min"]


def cases_for(src, dst):
    """(route, method, values) of every case from src to dst."""
    out = []
    if RANK[src] > RANK[dst] or RANK[src] == RANK[dst]:
        letters = DOWN_LETTERS if RANK[src] > RANK[dst] else ["a", "f", "l"]
        for letter in letters:
            for rule in ("", "n"):
                want = to_lower(src, dst, LETTER_WORDS[letter], rule == "n")
                for route in ("copy", "link", "fetch"):
                    out.append((route, letter + rule, want))
        words = DOWN_WORDS if RANK[src] > RANK[dst] else ["first", "last", "mean", "nobs", "var"]
        for word in words:
            want = to_lower(src, dst, word, False)
            for route in ("copy", "link"):
                out.append((route, word, want))
        for word in FETCH_DOWN_WORDS if RANK[src] > RANK[dst] else []:
            out.append(("fetch", word, to_lower(src, dst, word, False)))
    if RANK[src] < RANK[dst]:
        for letter in UP_LETTERS:
            want = to_higher_by_letters(src, dst, letter)
            for route in ("copy", "link", "fetch"):
                out.append((route, letter, want))
        for word in UP_WORDS:
            if word in ("first", "last"):
                want = to_higher_by_words(src, dst, word)
            else:
                want = to_higher_by_letters(src, dst, word[0])
            for route in ("copy", "link", "fetch"):
                out.append((route, word, want))
        for word in UP_CONTRACTIONS:
            want = to_higher_by_words(src, dst, word)
            for route in ("copy", "link"):
                out.append((route, word, want))
    return out


def number(v):
    return "NA" if isna(v) else repr(float(v))


def main():
    check_pages()
    for dst in FREQS:
        dc = PAGES[dst]
        columns = {}  # values -> column name
        lines = []
        for src in FREQS:
            if src == dst:
                continue
            if RANK[src] > RANK[dst]:
                check_means_with_pandas(src, dst)
            for route, method, want in cases_for(src, dst):
                key = tuple(number(v) for v in want)
                if key not in columns:
                    columns[key] = f"want{len(columns) + 1}"
                lines.append(f'call case("{route}", "{src}", "{dst}", "{method}", "{columns[key]}")')
        with open(os.path.join(HERE, f"conversion_{dst}.csv"), "w", newline="\n") as f:
            names = list(columns.values())
            f.write(",".join(["_DATE_", "X"] + names) + "\n")
            x = values_of(dst)
            keys = list(columns.keys())
            for j in range(dc.count):
                row = [dc.start(j).isoformat(), number(x[j])] + [k[j] for k in keys]
                f.write(",".join(row) + "\n")
        with open(os.path.join(PROGRAMS, f"_conversion_cases_{dst}.prg"), "w", newline="\n") as f:
            f.write(f"' The cases into the page of {NAMES[dst]}, written by data/make_conversion_reference.py:\n")
            f.write("' the route, the source and destination pages, the method and the column of the\n' values wanted.\n")
            f.write("\n".join(lines) + "\n")
    with open(os.path.join(PROGRAMS, "_conversion_pages.prg"), "w", newline="\n") as f:
        f.write("' The pages of the conversion programs, written by data/make_conversion_reference.py.\n")
        first = True
        for freq in FREQS:
            word = "wfcreate(wf=conv, page=p_" if first else "pagecreate(page=p_"
            f.write(f"{word}{freq}) {RANGES[freq]}\n")
            first = False


if __name__ == "__main__":
    main()
