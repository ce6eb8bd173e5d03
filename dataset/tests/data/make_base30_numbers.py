#!/usr/bin/env python3
"""Writes base30_numbers.tsv: doubles and the text of each as a portable
file's number field holds it with 10 base-30 digits, computed with exact
fractions (round half up on the tenth digit), independently of the
library's double arithmetic."""
from fractions import Fraction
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


values = [1, 29, 30, 900, 31.5, -2.25, 0.5, 1 / 3, 0.04, 0.002, 0.001, 1e10, 0, 30 ** 7, 30 ** 11,
          3.141592653589793, -1e-5, 123456.789, 2 ** 40, 1e100, -7.25e-100, 0.1, 86400.0 * 730119]
with open("base30_numbers.tsv", "w") as out:
    out.write("# hexadecimal bits of the double\tvalue\tfield text\n")
    for v in values:
        bits = struct.unpack("<Q", struct.pack("<d", float(v)))[0]
        out.write("%016x\t%r\t%s\n" % (bits, float(v), base30(float(v))))
