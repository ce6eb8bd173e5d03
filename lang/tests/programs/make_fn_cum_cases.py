#!/usr/bin/env python3
"""Writes the cases of fn_cum_moving_under_sample.prg beside this script.

The data: an undated page of 10 observations, x = 1, 2, ..., 10 with the
fourth NA. The values wanted follow the published rules of the running and
moving statistics, computed here with Python's standard library:
  - running (@CUM...) statistics cumulate over the whole page unless a
    sample argument is written, forwards or, for @CUMB..., backwards; an NA
    adds to the NA count and leaves the other accumulators as they were;
    the variances and standard deviations divide D = sum of squares -
    count x mean^2 by count - k (k = 1 for the S forms and STDEV, 0 for the
    P forms and VAR) and are NA until the count exceeds k;
  - moving (@MOV...) statistics over the window of 3 observations ending at
    the current one, on the page's observations whatever the sample: NA
    when the window holds an NA (but @MOVOBS and @MOVNAS count), and the
    @M... forms leave the NA values out.
Under `smpl 3 8` a series assignment writes observations 3 to 8 alone; with
a sample argument the observations outside it are NA.

The program holds its cases between the lines
    ' --- cases written by make_fn_cum_cases.py ---
    ' --- end of cases ---

Run with: python3 make_fn_cum_cases.py
"""
import math
import os

X = [1, 2, 3, None, 5, 6, 7, 8, 9, 10]
INSIDE = range(2, 8)  # observations 3 to 8, from 0
CUMULATED = ["mean", "sum", "prod", "stdev", "stdevp", "stdevs", "var", "varp", "vars",
             "max", "min", "sumsq", "obs", "nas"]
DIVISOR_LESS = {"stdev": 1, "stdevs": 1, "vars": 1, "stdevp": 0, "var": 0, "varp": 0}


def cumulated(name, order):
    count = nas = 0
    total = squares = 0.0
    product = 1.0
    most, least = -1.7976931348623157e308, 1.7976931348623157e308
    out = {}
    for t in order:
        v = X[t]
        if v is None:
            nas += 1
        else:
            count += 1
            total += v
            squares += v * v
            product *= v
            most, least = max(most, v), min(least, v)
        if name in DIVISOR_LESS:
            k = DIVISOR_LESS[name]
            r = None
            if count > k:
                mean = total / count
                d = max(squares - count * mean * mean, 0.0) / (count - k)
                r = math.sqrt(d) if name.startswith("stdev") else d
        else:
            r = {"mean": total / count if count else None, "sum": total, "prod": product,
                 "max": most if count else None, "min": least if count else None,
                 "sumsq": squares, "obs": count, "nas": nas}[name]
        out[t] = r
    return out


def moving(name, t, w=3):
    if t - w + 1 < 0:
        return None
    window = X[t - w + 1:t + 1]
    valid = [v for v in window if v is not None]
    complete = len(valid) == w
    base = name[3:] if name.startswith("mov") else name[1:]
    if name.startswith("mov"):
        if base == "nas":
            return w - len(valid)
        if base == "obs":
            return len(valid)
        if not complete:
            return None
    c = len(valid)
    if base == "obs":
        return c
    if base == "nas":
        return w - c
    if base in ("max", "min"):
        return (max if base == "max" else min)(valid) if valid else None
    if base == "sum":
        return float(sum(valid))
    d = c - 1 if base in ("stdev", "vars") else c
    if d <= 0:
        return None
    m = sum(valid) / c
    if base == "av":
        return m
    q = sum((v - m) ** 2 for v in valid)
    return math.sqrt(q / d) if base == "stdev" else q / d


def text(v):
    return "na" if v is None else repr(float(v))


def cases():
    lines = ["smpl 3 8"]
    for backwards in (False, True):
        for name in CUMULATED:
            word = ("@cumb" if backwards else "@cum") + name
            order = list(range(10))[::-1] if backwards else list(range(10))
            got = cumulated(name, order)
            wants = " ".join(text(got[t]) if t in INSIDE else "na" for t in range(10))
            lines.append(f'call nearobs("{word}(x)", "{wants}", 1e-12)')
            order = list(INSIDE)[::-1] if backwards else list(INSIDE)
            got = cumulated(name, order)
            wants = " ".join(text(got[t]) if t in INSIDE else "na" for t in range(10))
            lines.append(f'call nearobs("{word}(x, ""3 8"")", "{wants}", 1e-12)')
    for name in ["movav", "mav", "movsum", "msum", "movobs", "mobs", "movnas", "mnas", "movmax",
                 "mmax", "movmin", "mmin", "movstdev", "mstdev", "movvar", "mvar"]:
        wants = " ".join(text(moving(name, t)) if t in INSIDE else "na" for t in range(10))
        lines.append(f'call nearobs("@{name}(x, 3)", "{wants}", 1e-12)')
    return lines


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    path = os.path.join(here, "fn_cum_moving_under_sample.prg")
    with open(path) as f:
        text_ = f.read()
    start = "' --- cases written by make_fn_cum_cases.py ---\n"
    end = "' --- end of cases ---\n"
    head, rest = text_.split(start)
    _, tail = rest.split(end)
    with open(path, "w") as f:
        f.write(head + start + "\n".join(cases()) + "\n" + end + tail)


if __name__ == "__main__":
    main()
