#!/usr/bin/env python3
"""Writes the seeds of the variant objects fuzz target into corpus/variant_objects/.

Each seed spells three variants in the target's reading of its input (see
variant_objects_fuzz.cpp): a choice is four little-endian bytes taken modulo
the number of choices, a flag or a character one byte. The seeds are the shapes the engine's
tests use (a monthly series with identifiers, attributes as arrays of strings
and of variants, text values, arrays without their array) and a few inputs
of random bytes from a fixed seed.
"""

import os
import random
import struct

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "corpus", "variant_objects")

ELEMENTS = ["bstr", "variant", "r8", "date", "i4", "bool", "r4"]


def choice(k):
    return struct.pack("<I", k)


def flag(b):
    return bytes([1 if b else 0])


def text(s):
    return choice(len(s)) + s.encode("latin-1")


def scalar_text(s):
    return choice(2) + text(s)


def scalar_freq(letter):
    return choice(7) + choice("AQMDWU".index(letter))


def array(element, counts, elements):
    out = flag(1) + choice(ELEMENTS.index(element)) + choice(1) + choice(len(counts) - 1)
    out += b"".join(choice(c) for c in counts)
    return out + b"".join(elements)


def plain(scalar):
    return flag(0) + scalar


def bstr(s):
    return choice(1) + text(s)


def variant_of_text(s):
    return plain(scalar_text(s))


def seeds():
    # A monthly series: attributes name the frequency, identifiers place three values.
    yield "monthly_with_ids", (plain(scalar_freq("M")) +
                               array("r8", [3], [flag(0) + choice(k) for k in (10, 20, 40)]) +
                               flag(1) + array("date", [3], [choice(k) + flag(0) for k in (0, 1, 3)]))
    # Attributes as a two-column array of strings, numbers given as texts.
    yield "string_attributes", (array("bstr", [2, 2], [bstr("freq"), bstr("start"), bstr("Q"), bstr("2020Q1")]) +
                                array("variant", [4], [variant_of_text(s) for s in ("1", "2.5", "x", "4")]) +
                                flag(0))
    # Attributes as variants, an alpha series of texts with daily identifiers.
    yield "alpha_texts", (array("variant", [2, 2], [variant_of_text("type"), variant_of_text("freq"),
                                                   variant_of_text("alpha"), variant_of_text("D")]) +
                          array("bstr", [2], [bstr("ab"), bstr("cde")]) +
                          flag(1) + array("date", [2], [choice(k) + flag(1) for k in (5, 6)]))
    # Arrays whose variant holds no array.
    yield "hollow_values", (plain(scalar_freq("A")) + flag(1) + choice(ELEMENTS.index("r8")) + choice(0) +
                            flag(0))
    # A matrix in two dimensions without identifiers.
    yield "matrix", (variant_of_text("type=matrix") +
                     array("r4", [2, 3], [choice(k) for k in range(6)]) + flag(0))
    rng = random.Random(97)
    for i in range(6):
        yield "random_%d" % i, bytes(rng.randrange(256) for _ in range(rng.randrange(16, 400)))


def main():
    os.makedirs(OUT, exist_ok=True)
    for name, data in seeds():
        with open(os.path.join(OUT, name), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
