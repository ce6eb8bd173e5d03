#!/usr/bin/python3
"""The limit distribution of the unknown-breakpoint test's Sup, Exp and Ave
statistics by direct simulation of Brownian bridges, against which
model/tests/structural_change_pvalues_test.cpp checks the response
surfaces of model/data/hansen_tables.inc. A one-off, independent of
make_hansen_tables.cpp (numpy's PCG64 stream, its own code): neither the
build nor CI runs it.

  run:  /usr/bin/python3 model/tools/quandt_andrews_limit.py > model/tests/data/quandt_andrews_limit.tsv

The draws: seed 20261229, 500000 replications in chunks of 2500, each p
independent standard Brownian motions on a grid of 4000 steps; the bridges
B(r) = W(r) - r W(1) give F(r) = sum_j B_j(r)^2 / (r (1 - r)) in the
chi-square scale, over the grid points of [t, 1 - t]:
Sup = max F, Exp = log(mean exp(F / 2)), Ave = mean F. For p = 1, 2 and 5
(the first p of five motions) and trimmings t = 0.05, 0.10, 0.15, 0.25,
each line gives the statistic at the simulated upper-tail probabilities
0.01, 0.05, 0.10, 0.30, 0.50, 0.70 and 0.90 and that probability, whose
standard error is at most sqrt(0.25 / 500000) = 0.0007.
"""
import sys
import numpy as np

SEED = 20261229
REPLICATIONS = 500000
CHUNK = 2500
STEPS = 4000
PS = (1, 2, 5)
TRIMS = (0.05, 0.10, 0.15, 0.25)
TAILS = (0.01, 0.05, 0.10, 0.30, 0.50, 0.70, 0.90)


def main():
    rng = np.random.Generator(np.random.PCG64(SEED))
    r = np.arange(1, STEPS) / STEPS
    scale = 1.0 / np.sqrt(STEPS)
    windows = [(int(round(t * STEPS)), STEPS - int(round(t * STEPS))) for t in TRIMS]
    draws = {(s, p, t): np.empty(REPLICATIONS) for s in ("sup", "exp", "ave") for p in PS for t in TRIMS}
    for start in range(0, REPLICATIONS, CHUNK):
        total = np.zeros((CHUNK, STEPS - 1))
        for p in range(1, max(PS) + 1):
            w = np.cumsum(rng.standard_normal((CHUNK, STEPS)) * scale, axis=1)
            b = w[:, :-1] - r * w[:, -1:]
            total += b * b
            if p not in PS:
                continue
            f = total / (r * (1 - r))
            for t, (lo, hi) in zip(TRIMS, windows):
                # grid points lo..hi are columns lo-1..hi-1
                g = f[:, lo - 1:hi]
                top = g.max(axis=1)
                draws[("sup", p, t)][start:start + CHUNK] = top
                draws[("ave", p, t)][start:start + CHUNK] = g.mean(axis=1)
                draws[("exp", p, t)][start:start + CHUNK] = top / 2 + np.log(np.exp(g / 2 - top[:, None] / 2).mean(axis=1))
    out = sys.stdout
    out.write("# %d replications, %d steps, seed %d (numpy PCG64)\n" % (REPLICATIONS, STEPS, SEED))
    out.write("# statistic\tp\ttrimming\tx\tpvalue\n")
    for s in ("sup", "exp", "ave"):
        for p in PS:
            for t in TRIMS:
                v = np.sort(draws[(s, p, t)])
                for a in TAILS:
                    x = np.quantile(v, 1 - a)
                    out.write("%s\t%d\t%.2f\t%.6f\t%.2f\n" % (s, p, t, x, a))


if __name__ == "__main__":
    main()
