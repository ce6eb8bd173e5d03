#!/usr/bin/env python3
"""Reads an SPSS portable file as the format's description lays it out,
with no code of the program that wrote it, and checks its data against the
values save_portable_file_exactly.prg saved.

Numbers: a field is base-30 digits ("0"-"9", "A"-"T") with an optional
point, then an optional exponent of 30 ("+" or "-" and base-30 digits), and
"/"; "*." is missing. Each field is decoded to its exact value as a
fraction and rounded once to the nearest double, which must be the double
that was saved.

Texts: a length (a base-30 integer and "/") and that many characters. The
file's 256-byte table gives, position by position, the byte the file uses
for each character of the format's character set; every byte of a text must
be one the table names. Positions 64-188 hold the characters the
description gives (digits, letters, blank and the symbols); the others are
the writer's to state, and a byte at one of them is read here as the
Windows-1252 byte itself, as a reader that does not take the table reads
it, except the bytes at the reserved positions 189 and 190, which the
writer gives the line break and the carriage return.

usage: check_portable_file.py FILE
Exit status 1 with a message for each mismatch.
"""

import sys
from fractions import Fraction

DIGITS = "0123456789ABCDEFGHIJKLMNOPQRST"
STANDARD = ("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz ."
            "<(+")
NUMBERS = [-2.718281828459045, 1234567.8901234567, 0.1, 1 / 3, 123456789.12345679, 1e-300,
           0.30000000000000004, 6.02214076e23, 5e-324, 1.7976931348623157e308, 2.0 ** 53,
           -1.7976931348623155e308, 2.2250738585072014e-308, None]
TEXTS = ["caf\u00e9", "two\nlines", "\u20ac 5 \u00b1 1\u00b0", "tab\there", "", "  spaced",
         "#~{}\\|", "\u00c0\u00ff\u201cq\u201d", "a\r\nb", "y", "z", "w", "v", "end"]


class Reader:
    def __init__(self, raw):
        lines = raw.replace(b"\r\n", b"\n").split(b"\n")
        self.data = b"".join(line.ljust(80, b"Z")[:80] for line in lines if line)
        self.at = 0

    def char(self):
        c = self.data[self.at]
        self.at += 1
        return c

    def field(self):
        while self.data[self.at] == 0x20:
            self.at += 1
        end = self.data.index(b"/", self.at)
        text = self.data[self.at:end].decode("ascii")
        self.at = end + 1
        return text

    def integer(self):
        text = self.field().strip()
        return -int(text[1:], 30) if text.startswith("-") else int(text, 30)

    def number(self):
        while self.data[self.at] == 0x20:
            self.at += 1
        if self.data[self.at:self.at + 2] == b"*.":
            self.at += 2
            return None
        return value_of(self.field())

    def string(self):
        n = self.integer()
        text = self.data[self.at:self.at + n]
        self.at += n
        return text


def value_of(text):
    """The exact value of a number field as a fraction."""
    sign = 1
    if text[0] in "+-":
        sign = -1 if text[0] == "-" else 1
        text = text[1:]
    exponent = 0
    for k in range(1, len(text)):
        if text[k] in "+-":
            exponent = int(text[k + 1:], 30) * (-1 if text[k] == "-" else 1)
            text = text[:k]
            break
    whole, _, fraction = text.partition(".")
    mantissa = int(whole + fraction, 30) if whole + fraction else 0
    return sign * Fraction(mantissa) * Fraction(30) ** (exponent - len(fraction))


def rounded(value):
    """The nearest double to an exact fraction (int / int rounds once)."""
    if value == 0:
        return 0.0
    return value.numerator / value.denominator


def main(argv):
    r = Reader(open(argv[1], "rb").read())
    failures = []
    r.at = 200
    table = r.data[200:456]
    r.at = 456
    if table[64:131] != STANDARD.encode("ascii") or r.data[456:464] != b"SPSSPORT":
        print(argv[1] + ": the character table or the tag is not the format's", file=sys.stderr)
        return 1
    named = set(table)
    line_break, carriage_return = table[189], table[190]
    r.at = 465
    r.string(), r.string()
    variables = []
    tag = chr(r.char())
    while tag in "123456":
        r.integer() if tag in "45" else r.string()
        tag = chr(r.char())
    while tag == "7":
        width = r.integer()
        name = r.string().decode("ascii")
        for _ in range(6):
            r.integer()
        tag = chr(r.char())
        while tag == "C":
            r.string()
            tag = chr(r.char())
        variables.append((name.upper(), width))
    if tag != "F" or sorted(n for n, _ in variables) != ["ID", "S", "X"]:
        print(argv[1] + ": not the data of the variables id, x and s", file=sys.stderr)
        return 1
    for row, (want, text) in enumerate(zip(NUMBERS, TEXTS), start=1):
        fields = {name: (r.string() if width > 0 else r.number()) for name, width in variables}
        got = fields["X"]
        if (got is None) != (want is None) or (want is not None and rounded(got) != want):
            failures.append(f"row {row}: x decodes as {got if got is None else repr(rounded(got))}, "
                            f"not {want!r}")
        raw = fields["S"]
        stray = [b for b in raw if b not in named]
        decoded = raw.replace(bytes([line_break]), b"\n").replace(bytes([carriage_return]), b"\r")
        decoded = decoded.decode("cp1252")
        if stray or decoded != text:
            failures.append(f"row {row}: s holds {raw!r}, which reads {decoded!r}, not {text!r}"
                            + (f"; bytes {stray} are not in the table" if stray else ""))
    if r.char() != ord("Z"):
        failures.append("the data do not end after the last row")
    for f in failures:
        print(argv[1] + ": " + f, file=sys.stderr)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
