"""Prints the draws that resample_draws_test.cpp and the @resample and
@permute programs expect, replaying the uniform stream of the Knuth
generator with the 2002 seeding (kind 3, RNDSEED(TYPE=KN)) from
make_generator_streams.py (seeding drops the first 253 values, as the
generator does), and applying the draw rules by hand:

* with replacement: source[floor(n u)];
* weighted: the first k with u <= cum[k], cum the running sums / total;
* blocks of b: a start h = starts[floor(n u)], then h, h+1, ..., cut at the end;
* permutation: Fisher-Yates from the top, for a = n down to 2 swap
  element a-1 with element floor(u a).

Run with: python3 make_resample_draws.py
"""
import math

from make_generator_streams import knuth_stream, ranf_start_2002


DROPPED_AFTER_SEEDING = 253


def stream(seed, count=100):
    return iter(knuth_stream(ranf_start_2002(seed), DROPPED_AFTER_SEEDING + count)[DROPPED_AFTER_SEEDING:])


def with_replacement(u, source, m):
    return [source[math.floor(len(source) * next(u))] for _ in range(m)]


def weighted(u, weights, m):
    total = sum(weights)
    cum, run = [], 0.0
    for w in weights:
        run += w
        cum.append(run / total)
    out = []
    for _ in range(m):
        x = next(u)
        out.append(next((k for k, c in enumerate(cum) if x <= c), len(cum) - 1))
    return out


def blocks(u, starts, b, m):
    out = []
    while len(out) < m:
        h = starts[math.floor(len(starts) * next(u))]
        out.extend(range(h, h + min(b, m - len(out))))
    return out


def permutation(u, n):
    v = list(range(n))
    for a in range(n, 1, -1):
        j = math.floor(next(u) * a)
        v[a - 1], v[j] = v[j], v[a - 1]
    return v


if __name__ == "__main__":
    print("seed 12, 8 draws from 0..9:", with_replacement(stream(12), list(range(10)), 8))
    print("seed 12, weights 1,0,3,0,6, 6 draws:", weighted(stream(12), [1, 0, 3, 0, 6], 6))
    print("seed 12, blocks of 3 from starts 0..7, 8 positions:", blocks(stream(12), list(range(8)), 3, 8))
    print("seed 12, permutation of 0..9:", permutation(stream(12), 10))
    # The programs: @resample(m, 2) of a 4-row matrix, @resample(m, 0, 2) in
    # blocks of 2 (starts 0..2), @permute of a 5-row vector, each after
    # RNDSEED(TYPE=KN) 12; rows counted from 0.
    print("program, @resample(m, 2) rows:", with_replacement(stream(12), list(range(4)), 6))
    print("program, @resample(m, 0, 2) rows:", blocks(stream(12), list(range(3)), 2, 4))
    print("program, @permute(v) rows:", permutation(stream(12), 5))
    # The series programs: x = 1..10 (observations 1..10), each after
    # RNDSEED(TYPE=KN) 12; values printed as the series holds them.
    u = stream(12)
    print("program, x.resample:", [k + 1 for k in with_replacement(u, list(range(10)), 10)])
    print("program, then x.resample(permute):", [k + 1 for k in permutation(u, 10)])
    print("program, x.resample(block=3):", [k + 1 for k in blocks(stream(12), list(range(8)), 3, 10)])
    # y = x with observation 4 NA, "fixna": observation 4 stays NA, the nine
    # others draw from the nine NA-free observations.
    free = [k for k in range(10) if k != 3]
    print("program, y.resample(fixna) at the other nine:", [k + 1 for k in with_replacement(stream(12), free, 9)])
