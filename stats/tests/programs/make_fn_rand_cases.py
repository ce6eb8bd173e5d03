#!/usr/bin/env python3
"""Writes the reference streams of fn_rand_streams.prg beside this script.

The streams come from ../data/make_generator_streams.py, which carries out
each generator independently of the C++ code from its published description
(Knuth's lagged Fibonacci generator with his first and his 2002 seeding,
MT19937 with the 1998 seeding, L'Ecuyer's MRG32k5a), and, here, MT19937 with
its 2002 seeding (init_genrand) through CPython's own MT19937. A Knuth
generator hands out its values after dropping the first 253 after seeding.

Run with: python3 make_fn_rand_cases.py
"""
import os
import random
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "data"))
import make_generator_streams as g  # noqa: E402

COUNT = 6
DROPPED = 253


def mt2002_stream(seed, count):
    words = [seed & 0xFFFFFFFF]
    for i in range(1, 624):
        words.append((1812433253 * (words[-1] ^ (words[-1] >> 30)) + i) & 0xFFFFFFFF)
    gen = random.Random()
    gen.setstate((3, tuple(words + [624]), None))
    return [gen.getrandbits(32) / 4294967296.0 for _ in range(count)]


def stream(kind, seed):
    if kind == "kn4":
        return g.knuth_stream(g.ranf_start_original(seed), DROPPED + COUNT)[DROPPED:]
    if kind == "kn":
        return g.knuth_stream(g.ranf_start_2002(seed), DROPPED + COUNT)[DROPPED:]
    if kind == "mt4":
        return g.mt1998_stream(seed, COUNT)
    if kind == "mt":
        return mt2002_stream(seed, COUNT)
    return g.mrg32k5a_stream(seed, COUNT)


def cases():
    lines = []
    for kind, seed in (("kn4", 12345), ("kn4", -7), ("mt4", 12345), ("mt4", 4357), ("le", 12345),
                       ("le", 0), ("kn", 12345), ("kn", 2147483647), ("mt", 12345), ("mt", -7)):
        values = " ".join(repr(v) for v in stream(kind, seed))
        lines.append('call stream("%s", %d, "%s")' % (kind, seed, values))
    return lines


def replace_block(program, name, lines):
    path = os.path.join(HERE, program)
    with open(path) as f:
        text = f.read().split("\n")
    start = text.index("' --- cases written by make_fn_rand_cases.py: %s ---" % name)
    end = text.index("' --- end of cases ---", start)
    text[start + 1:end] = lines
    with open(path, "w") as f:
        f.write("\n".join(text))


if __name__ == "__main__":
    replace_block("fn_rand_streams.prg", "streams", cases())
