#!/usr/bin/env python3
"""Reference values of the spline interpolation of a series.

Evaluates the cubic Hermite form of the cardinal spline directly: for each
missing value it searches outwards for the known values around it (p1 before,
p2 after, p0 before p1, p3 after p2; where p0 or p3 does not exist the end
value p1 or p2 stands in), with t = steps from p1 / steps from p1 to p2:

  h(t) = (2t^3-3t^2+1) p1 + (t^3-2t^2+t)(1-T)(p2-p0)
       + (-2t^3+3t^2) p2 + (t^3-t^2)(1-T)(p3-p1)

Catmull-Rom is T = 0. Missing values before the first or after the last
known value stay missing. Run: python3 make_interpolation_splines.py
"""

X = [None, 2.0, 1.0, None, None, 4.0, 3.0, None, 9.0, 5.0, None]


def known_before(x, i):
    for k in range(i - 1, -1, -1):
        if x[k] is not None:
            return k
    return None


def known_after(x, i):
    for k in range(i + 1, len(x)):
        if x[k] is not None:
            return k
    return None


def spline(x, tension):
    out = []
    for i, v in enumerate(x):
        if v is not None:
            out.append(v)
            continue
        a = known_before(x, i)
        b = known_after(x, i)
        if a is None or b is None:
            out.append(None)
            continue
        a0 = known_before(x, a)
        b3 = known_after(x, b)
        p1, p2 = x[a], x[b]
        p0 = x[a0] if a0 is not None else p1
        p3 = x[b3] if b3 is not None else p2
        t = (i - a) / (b - a)
        m = 1 - tension
        out.append((2 * t**3 - 3 * t**2 + 1) * p1 + (t**3 - 2 * t**2 + t) * m * (p2 - p0)
                   + (-2 * t**3 + 3 * t**2) * p2 + (t**3 - t**2) * m * (p3 - p1))
    return out


for name, tension in (("catmull-rom", 0.0), ("cardinal 0.5", 0.5)):
    values = ", ".join("NA" if v is None else repr(v) for v in spline(X, tension))
    print(f"{name}: {values}")
