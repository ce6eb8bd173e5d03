#!/usr/bin/env python3
"""Writes exact_arithmetic_cases.tsv: the 32-bit integer and rational cases
of the exact arithmetic with their expected results.

Finite results come from Python's unbounded integers and fractions.Fraction
and are checked for fitting into 32 bits here; the values of infinite and
undefined operands follow the documented limit rules, written out below.

Columns: op, four operands ('-' when unused), two results, status.
Rationals are num and den; den 0 encodes +-infinity (num +-1) and NaN (0/0).

    python3 make_exact_arithmetic_cases.py > exact_arithmetic_cases.tsv
"""
from fractions import Fraction

INT_MIN, INT_MAX, UINT_MAX = -2**31, 2**31 - 1, 2**32 - 1
EXACT, INEXACT, OVERFLOW, UNDEFINED = 0, 1, 2, 3
NAN, POS_INF, NEG_INF = (0, 0), (1, 0), (-1, 0)


def fits(v):
    return INT_MIN <= v <= INT_MAX


def rational_result(f):
    """The normal form of a fraction, or overflow."""
    if fits(f.numerator) and fits(f.denominator):
        return (f.numerator, f.denominator), EXACT
    return NAN, OVERFLOW


def frac(x):
    return Fraction(x[0], x[1])


def sign(v):
    return (v > 0) - (v < 0)


def iroot(a, n):
    """The largest r with r**n <= a, for a >= 0."""
    lo, hi = 0, 1
    while hi ** n <= a:
        hi *= 2
    while hi - lo > 1:
        mid = (lo + hi) // 2
        if mid ** n <= a:
            lo = mid
        else:
            hi = mid
    return lo


# Integer operations ------------------------------------------------------

def checked_div(a, b):
    if b == 0:
        return (INT_MAX if a > 0 else 0 if a == 0 else INT_MIN), UNDEFINED
    q = abs(a) // abs(b) * sign(a) * sign(b)
    if not fits(q):
        return INT_MAX, OVERFLOW
    return q, INEXACT if q * b != a else EXACT


def uint_pow(a, n):
    p = a ** n
    return (p, EXACT) if p <= UINT_MAX else (UINT_MAX, OVERFLOW)


def int_pow(a, n):
    if n < 0:
        return 0, OVERFLOW
    p = a ** n
    if fits(p):
        return p, EXACT
    return (INT_MIN if p < 0 else INT_MAX), OVERFLOW


def uint_root(a, n):
    r = iroot(a, n)
    return r, EXACT if r ** n == a else INEXACT


def int_root(a, n):
    if n < 0:
        return 0, OVERFLOW
    if a < 0 and n % 2 == 0:
        return 0, UNDEFINED
    r = iroot(abs(a), n)
    return sign(a) * r if a else 0, EXACT if r ** n == abs(a) else INEXACT


def gcd(a, b):
    from math import gcd as g
    if a == 0:
        return b if b != 0 else 1
    v = g(a, b)
    return v if v != 2**31 else INT_MIN


# Rational operations -----------------------------------------------------

def finite(x):
    return x[1] != 0


def add(x, y):
    if finite(x) and finite(y):
        return rational_result(frac(x) + frac(y))
    if not finite(x) and not finite(y):
        # Equal infinities stay; opposite ones and NaN are undefined.
        if x == NAN or y == NAN or x[0] != y[0]:
            return NAN, UNDEFINED
        return x, EXACT
    inf = x if not finite(x) else y
    return inf, EXACT  # a finite addend leaves +-inf and NaN as they are


def mul(x, y):
    if finite(x) and finite(y):
        return rational_result(frac(x) * frac(y))
    # Infinity times a non-zero value keeps the product's sign; times 0 it is NaN.
    if x == NAN or y == NAN or x[0] == 0 or y[0] == 0:
        return NAN, EXACT
    return (sign(x[0]) * sign(y[0]), 0), EXACT


def div(x, y):
    if finite(x) and finite(y) and y[0] != 0:
        return rational_result(frac(x) / frac(y))
    if x == NAN or y == NAN or (not finite(x) and not finite(y)):
        return NAN, EXACT
    if finite(x) and not finite(y):
        return (0, 1), EXACT  # a finite value over an infinity
    if finite(x):
        return (sign(x[0]), 0), EXACT  # over zero: signed infinity, 0/0 for 0
    # An infinity over a finite value keeps the sign of the quotient (over 0: its own).
    return (x[0] * (sign(y[0]) or 1), 0), EXACT


def reciprocal(x, before):
    num, den = x
    status = before
    if (num < 0 and den in (0, INT_MIN)) or num == INT_MIN:
        status = OVERFLOW
    elif num >= 0:
        status = EXACT
    if num == 0:
        return ((1, 0) if den > 0 else NAN), status
    f = Fraction(den, num)
    value, fit = rational_result(f)
    return value, status


def power(x, n):
    if not finite(x):
        if x == NAN:
            return NAN, EXACT
        if n == 0:
            return (1, 1), EXACT
        if n < 0:
            return (0, 1), EXACT
        return ((-1 if x[0] < 0 and n % 2 else 1), 0), EXACT
    m = abs(n)
    if not fits(x[0] ** m) or not fits(x[1] ** m):
        return NAN, OVERFLOW
    if n >= 0:
        return rational_result(frac(x) ** n)
    if x[0] == 0:
        return POS_INF, EXACT
    value, _ = rational_result(frac(x) ** n)
    # The reciprocal of a power whose numerator is -2^31 does not fit.
    return (value, OVERFLOW) if x[0] ** m == INT_MIN else (value, EXACT)


def root(x, n):
    if not finite(x):
        if x == POS_INF or (x == NEG_INF and n % 2):
            return x, EXACT
        return NAN, EXACT
    r, rs = int_root(x[0], n)
    s, ss = int_root(x[1], n)
    if UNDEFINED in (rs, ss):
        return NAN, UNDEFINED
    value = Fraction(r, s)
    return (value.numerator, value.denominator), INEXACT if INEXACT in (rs, ss) else EXACT


def pow_rational(x, e):
    p, q = e
    if q != 0:
        t, rs = root(x, q)
        value, ps = power(t, p)
        return value, rs if rs != EXACT else ps
    if p == 0 or x[0] < 0 or x == NAN:
        return NAN, UNDEFINED
    if x == (1, 1):
        return (1, 1), EXACT
    greater = not finite(x) or frac(x) > 1
    return (POS_INF if greater == (p > 0) else (0, 1)), EXACT


def normal(p, q):
    if q == 0:
        return (sign(p), 0)
    value, _ = rational_result(Fraction(p, q))
    return value


rows = []


def row(op, operands, results, status):
    cells = [op] + [str(v) for v in operands] + ['-'] * (4 - len(operands))
    cells += [str(v) for v in results] + ['-'] * (2 - len(results)) + [str(status)]
    rows.append('\t'.join(cells))


def wrapped(v):
    return (v + 2**31) % 2**32 - 2**31


for a, b in [(1, 2), (INT_MAX, 1), (INT_MIN, -1), (INT_MIN, INT_MIN), (-5, 7), (0, 0), (65536, 32768),
             (-65536, 32768), (65536, 65536), (46341, 46341), (INT_MIN, 1)]:
    s_, p_ = a + b, a * b
    row('checkedAdd', (a, b), (wrapped(s_),), EXACT if fits(s_) else OVERFLOW)
    row('checkedMul', (a, b), (wrapped(p_),), EXACT if fits(p_) else OVERFLOW)

for a, b in [(7, 2), (-7, 2), (6, 3), (-5, 0), (5, 0), (0, 0), (INT_MIN, -1), (INT_MIN, 1), (1, INT_MIN)]:
    row('checkedDiv', (a, b), checked_div(a, b)[0:1], checked_div(a, b)[1])

for a, n in [(2, 31), (2, 32), (65535, 2), (65536, 2), (1625, 3), (1626, 3), (255, 4), (256, 4), (3, 20),
             (3, 21), (2, 40), (1, 40), (0, 0), (UINT_MAX, 0), (UINT_MAX, 1), (7, 5)]:
    v, s = uint_pow(a, n)
    row('uintPow', (a, n), (v,), s)

for a, n in [(-2, 31), (2, 31), (3, 21), (-3, 20), (-3, 21), (2, -1), (-1, 2**31 - 1), (-7, 3), (0, 0),
             (46340, 2), (46341, 2), (-46341, 2), (INT_MIN, 1), (INT_MIN, 2)]:
    v, s = int_pow(a, n)
    row('intPow', (a, n), (v,), s)

for a, n in [(17, 2), (16, 4), (0, 3), (UINT_MAX, 2), (UINT_MAX, 1), (4294836225, 2), (1, 31), (2**31, 31),
             (1000000, 3), (999999, 3), (UINT_MAX, 32)]:
    v, s = uint_root(a, n)
    row('uintRoot', (a, n), (v,), s)

for a, n in [(-8, 3), (-8, 2), (8, -1), (INT_MIN, 1), (INT_MIN, 31), (-9, 3), (INT_MAX, 2), (27, 3)]:
    v, s = int_root(a, n)
    row('intRoot', (a, n), (v,), s)

for a, b in [(12, 18), (-12, 18), (0, -4), (0, 0), (-7, 0), (INT_MIN, 0), (INT_MIN, INT_MIN), (17, 5)]:
    row('gcd', (a, b), (gcd(a, b),), EXACT)

for p, q in [(4, -6), (-3, 0), (3, 0), (0, 0), (0, -5), (6, 4), (INT_MIN, 2), (1, INT_MIN), (INT_MIN, -1),
             (INT_MIN, INT_MIN), (-1, -1)]:
    n, d = normal(p, q)
    row('make', (p, q), (n, d), EXACT)

R = [(1, 2), (1, 3), (-1, 2), (1, 46341), (65536, 1), (65536, 3), (3, 65536), (INT_MAX, 1), (INT_MIN, 1),
     (1, INT_MAX), (-1, INT_MAX), (0, 1), (5, 6), (46341, 2), POS_INF, NEG_INF, NAN]
pairs = [(R[0], R[1]), (R[3], R[3]), (R[4], R[4]), (R[5], R[6]), (R[7], R[7]), (R[8], R[8]), (R[8], R[0]),
         (R[9], R[10]), (R[9], R[9]), (R[2], R[12]), (R[13], R[13]), (R[7], (1, 1)), (R[8], (-1, 1)),
         (R[14], R[15]), (R[14], R[14]), (R[15], R[15]), (R[16], R[14]), (R[14], R[0]), (R[16], R[0]),
         (R[14], R[11]), (R[15], R[2]), (R[8], R[15])]
for x, y in pairs:
    for name, fn in (('add', add), ('mul', mul)):
        value, status = fn(x, y)
        row(name, x + y, value, status)

for x, y in [((1, 2), (1, 3)), ((1, 1), (INT_MIN, 1)), ((2, 1), (INT_MIN, 1)), ((INT_MIN, 1), (-1, 1)),
             ((3, 1), (0, 1)), ((-3, 1), (0, 1)), ((0, 1), (0, 1)), ((5, 1), POS_INF), ((5, 7), (-5, 7)),
             ((65536, 1), (1, 65536))]:
    value, status = div(x, y)
    row('div', x + y, value, status)

for x, before in [((2, 3), 9), ((-2, 3), 9), ((0, 1), 9), (NEG_INF, 9), ((INT_MIN, 1), 9), ((INT_MIN, 3), 9),
                  (POS_INF, 9), (NAN, 9)]:
    value, status = reciprocal(x, before)
    row('reciprocal', x + (before,), value, status)

for x, n in [((2, 3), 3), ((-2, 1), 31), ((2, 1), 31), ((-2, 1), -31), ((1, 2), -3), ((-1, 2), -3),
             ((0, 1), -1), ((0, 1), 0), ((7, 5), 0), ((1, 2), 31), ((46341, 1), 2), (POS_INF, 0), (POS_INF, -2),
             (POS_INF, 3), (NEG_INF, 3), (NEG_INF, 2), (NAN, 2), ((1, 1), INT_MIN), ((-1, 1), INT_MIN),
             ((2, 1), INT_MIN)]:
    value, status = power(x, n)
    row('pow', x + (n,), value, status)

for x, n in [((4, 9), 2), ((2, 1), 2), ((-8, 27), 3), ((-4, 9), 2), ((8, 2), 3), (POS_INF, 2), (NEG_INF, 3),
             (NEG_INF, 2), (NAN, 3), ((0, 1), 5), ((INT_MIN, 1), 1), ((INT_MAX, 1), 31)]:
    value, status = root(x, n)
    row('root', x + (n,), value, status)

for x, e in [((8, 1), (2, 3)), ((1, 2), POS_INF), ((4, 1), (-1, 2)), ((2, 1), (1, 2)), ((-8, 1), (1, 3)),
             ((-8, 1), (1, 2)), ((27, 8), (-2, 3)), ((1, 1), POS_INF), ((3, 1), POS_INF), ((3, 1), NEG_INF),
             ((1, 3), NEG_INF), (POS_INF, POS_INF), (POS_INF, NEG_INF), ((0, 1), NEG_INF), ((2, 1), NAN),
             ((-2, 1), POS_INF), ((9, 1), (3, 2)), ((65536, 1), (3, 1))]:
    value, status = pow_rational(x, e)
    row('powRational', x + e, value, status)

print('\n'.join(rows))
