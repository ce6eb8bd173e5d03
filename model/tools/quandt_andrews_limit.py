#!/usr/bin/python3
"""The limit distribution of the unknown-breakpoint test's Sup, Exp and Ave
statistics by direct simulation of Brownian bridges, against which
model/tests/structural_change_pvalues_test.cpp checks the response
surfaces of model/data/hansen_tables.inc. A one-off, independent of
make_hansen_tables.cpp (numpy's PCG64 streams, its own code): neither the
build nor CI runs it.

  run:  /usr/bin/python3 model/tools/quandt_andrews_limit.py > model/tests/data/quandt_andrews_limit.tsv
        (about 20 minutes in two processes on the build machine)

The draws: seed 20261230, 2000000 replications in chunks of 2000 (chunk i
drawn from the i-th stream spawned from the seed), each p independent
standard Brownian motions on a grid of 4000 steps; the bridges
B(r) = W(r) - r W(1) give F(r) = sum_j B_j(r)^2 / (r (1 - r)) in the
chi-square scale, over the grid points of [t, 1 - t]:
Sup = max F, Exp = log(mean exp(F / 2)), Ave = mean F, as the response surfaces and the published
ones take them on a grid. (Sup on a grid falls short of the continuous
supremum by a multiple of the square root of the step: on 30000 paths of
16000 steps at trimming 0.15 and p = 1 its p-values rise by 0.0017, 0.0026,
0.0062 and 0.0085 at 0.05, 0.10, 0.30 and 0.50 from the grid of 4000, and
about as much again to the continuous limit; Exp and Ave move by less than
0.0002.) For p = 1, 2, 3 and 5 (the first p of five motions) and
trimmings t = 0.05, 0.10, 0.15, 0.20, 0.25, each line gives the statistic
at the simulated upper-tail probabilities of TAILS and that probability.
The standard error of a simulated p-value a is sqrt(a (1 - a) / 2000000),
at most 0.00035 (at a = 0.5; 0.00015 at 0.05). The tails 0.268, 0.3153 and
0.886 are where other programs' figures for p = 1 at trimmings 0.10 and
0.15 were compared.
"""
import sys
from multiprocessing import Pool

import numpy as np

SEED = 20261230
REPLICATIONS = 2000000
CHUNK = 2000
PROCESSES = 2
STEPS = 4000
PS = (1, 2, 3, 5)
TRIMS = (0.05, 0.10, 0.15, 0.20, 0.25)
TAILS = (0.01, 0.025, 0.05, 0.10, 0.20, 0.268, 0.30, 0.3153, 0.40, 0.50, 0.60, 0.70, 0.80, 0.886, 0.90)
KINDS = ("sup", "exp", "ave")


def chunk(seed):
    rng = np.random.Generator(np.random.PCG64(seed))
    r = np.arange(1, STEPS) / STEPS
    inverse = 1.0 / (r * (1 - r))
    scale = 1.0 / np.sqrt(STEPS)
    # grid points lo..hi are columns lo-1..hi-1
    windows = [(int(round(t * STEPS)) - 1, STEPS - int(round(t * STEPS))) for t in TRIMS]
    out = {}
    total = np.zeros((CHUNK, STEPS - 1))
    for p in range(1, max(PS) + 1):
        w = np.cumsum(rng.standard_normal((CHUNK, STEPS), dtype=np.float32), axis=1, dtype=np.float64)
        w *= scale
        b = w[:, :-1] - r * w[:, -1:]
        total += b * b
        if p not in PS:
            continue
        f = total * inverse
        lo, hi = windows[0]
        # One exponential over the widest window, shifted by its largest
        # value; the narrower windows are slices of it.
        widest = f[:, lo:hi].max(axis=1)
        e = np.exp((f - widest[:, None]) / 2)
        for t, (lo, hi) in zip(TRIMS, windows):
            g = f[:, lo:hi]
            out[("sup", p, t)] = g.max(axis=1).astype(np.float32)
            out[("ave", p, t)] = g.mean(axis=1).astype(np.float32)
            out[("exp", p, t)] = (widest / 2 + np.log(e[:, lo:hi].mean(axis=1))).astype(np.float32)
    return out


def main():
    seeds = [s.generate_state(1)[0] for s in np.random.SeedSequence(SEED).spawn(REPLICATIONS // CHUNK)]
    draws = {(s, p, t): [] for s in KINDS for p in PS for t in TRIMS}
    with Pool(PROCESSES) as pool:
        for out in pool.imap(chunk, seeds):
            for key, v in out.items():
                draws[key].append(v)
    draws = {key: np.concatenate(v) for key, v in draws.items()}
    out = sys.stdout
    out.write("# %d replications, %d steps, seed %d (numpy PCG64)\n" % (REPLICATIONS, STEPS, SEED))
    out.write("# statistic\tp\ttrimming\tx\tpvalue\n")
    for s in ("sup", "exp", "ave"):
        for p in PS:
            for t in TRIMS:
                for a in TAILS:
                    x = np.quantile(draws[(s, p, t)], 1 - a)
                    out.write("%s\t%d\t%.2f\t%.6f\t%g\n" % (s, p, t, x, a))


if __name__ == "__main__":
    main()
