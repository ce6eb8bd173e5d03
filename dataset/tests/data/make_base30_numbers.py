#!/usr/bin/env python3
"""Writes base30_numbers.tsv: doubles and the text of each as a portable
file's number field holds it with 10 and with 12 base-30 digits, computed
with exact fractions (round half up on the last digit), independently of
the library's arithmetic. Twelve digits are what the writer uses: the
exact value of the text rounds back to the double (checked here too)."""
from fractions import Fraction
import math
import struct

DIGITS = "0123456789ABCDEFGHIJKLMNOPQRST"


def base30(x, precision=10):
    if x == 0:
        return "0"
    sign = "-" if x < 0 else ""
    f = abs(Fraction(x))
    e = 0
    while Fraction(30) ** e > f:
        e -= 1
    while Fraction(30) ** (e + 1) <= f:
        e += 1
    frac = f / Fraction(30) ** (e + 1)
    scaled = frac * 30 ** precision
    whole = scaled.numerator // scaled.denominator
    if scaled - whole >= Fraction(1, 2):
        whole += 1
    if whole >= 30 ** precision:
        whole //= 30
        e += 1
    digits = []
    for _ in range(precision):
        digits.append(DIGITS[whole % 30])
        whole //= 30
    digits = "".join(reversed(digits)).rstrip("0") or "0"
    n = len(digits)
    if -2 <= e <= n:
        k = e + 1
        if k >= 1:
            text = digits[:k] + "0" * max(0, k - n)
            if k < n:
                text += "." + digits[k:]
        elif k == 0:
            text = "." + digits
        else:
            text = ".0" + digits
    else:
        exp = e + 1 - n
        mag = abs(exp)
        t = ""
        while True:
            t = DIGITS[mag % 30] + t
            mag //= 30
            if mag == 0:
                break
        text = digits + ("-" if exp < 0 else "+") + t
    return sign + text


def value_of(text):
    """The exact value of a field text, as Fraction."""
    sign = -1 if text.startswith("-") else 1
    text = text.lstrip("-")
    exp = 0
    for mark in "+-":
        if mark in text:
            text, e = text.split(mark)
            exp = int(e, 30) * (1 if mark == "+" else -1)
    whole, _, frac = text.partition(".")
    digits = whole + frac
    m = int(digits, 30) if digits else 0
    return sign * Fraction(m) * Fraction(30) ** (exp - len(frac))


def within_quarter(text, x):
    """Whether the text's exact value lies within a quarter of the gap from
    x to its nearer neighbouring double (the gap below for the largest)."""
    a = abs(x)
    if a == 0:
        return value_of(text) == 0
    gaps = [Fraction(a) - Fraction(math.nextafter(a, 0))]
    if math.nextafter(a, math.inf) != math.inf:
        gaps.append(Fraction(math.nextafter(a, math.inf)) - Fraction(a))
    return abs(abs(value_of(text)) - Fraction(a)) < min(gaps) / 4 and (value_of(text) < 0) == (x < 0)


values = [1, 29, 30, 900, 31.5, -2.25, 0.5, 1 / 3, 0.04, 0.002, 0.001, 1e10, 0, 30 ** 7, 30 ** 11,
          3.141592653589793, -1e-5, 123456.789, 2 ** 40, 1e100, -7.25e-100, 0.1, 86400.0 * 730119,
          -2.718281828459045, 1234567.8901234567, 2 ** 53 - 1, 2 ** -1074, 1.7976931348623157e308,
          2.2250738585072014e-308, 0.30000000000000004, 1 - 2 ** -53, 123456789.12345679, 1e-300]
with open("base30_numbers.tsv", "w") as out:
    out.write("# hexadecimal bits of the double\tvalue\tfield text, 10 digits\t12 digits"
              "\twhether the 10-digit text lies within a quarter unit of the double's last place\n")
    for v in values:
        bits = struct.unpack("<Q", struct.pack("<d", float(v)))[0]
        twelve = base30(float(v), 12)
        assert float(value_of(twelve)) == float(v), (v, twelve)
        ten = base30(float(v))
        out.write("%016x\t%r\t%s\t%s\t%d\n" % (bits, float(v), ten, twelve, within_quarter(ten, float(v))))
