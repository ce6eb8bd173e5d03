#!/usr/bin/python3
"""Simulates the asymptotic distributions of Johansen's trace and
maximum-eigenvalue statistics and writes johansen_quantiles.csv.

For d = 1 .. 12 common trends and each deterministic case 1-5 the statistic
is the functional tr / lambda_max of  e'F (F'F)^-1 F'e  with e (T x d)
independent standard normal innovations and F the case's regressors built
from the random walks W = cumsum(e) lagged once:
  case 1: W;  case 2: (W, 1);  case 3: (W_1..W_(d-1), t) demeaned;
  case 4: (W, t) demeaned;  case 5: (W_1..W_(d-1), t^2) detrended.
Each quantile of a ladder of sample sizes T = 100, 200, 400, 800 is fitted
by the response surface q(T) = q_inf + a / T (least squares over the
ladder; a 1/T^2 term only adds noise to q_inf at these sizes); rows
"case,statistic,d,term" give q_inf (term 0) and a (1) at the probabilities
of LEVELS (the header).

Seed 20261219 (one spawned PCG64 stream per case and d), 60000
replications per (case, d, T); about seven minutes with JOBS=10 processes
on the development machine. Accuracy: case 3 with d = 1 is exactly
chi-square(1) at every T, and its fitted q_inf lies within 1.5 per cent of
the chi-square quantiles from the 10 to the 1 per cent point; the other
points carry about that error too (2 to 3 per cent in the far tails).

Run with the system Python: /usr/bin/python3 simulate_johansen_quantiles.py
"""
import os

import numpy as np

HERE = os.path.dirname(os.path.abspath(__file__))
SEED = 20261219
REPS = 60000
BATCH = 2000
LADDER = (100, 200, 400, 800)
LEVELS = [0.001, 0.0025, 0.005, 0.01, 0.025] + [round(0.05 * i, 2) for i in range(1, 20)] + [0.975, 0.99, 0.995, 0.9975, 0.999]


def regressors(case, w, T):
    B, _, d = w.shape
    t = np.broadcast_to(np.arange(1.0, T + 1)[None, :, None], (B, T, 1))
    if case == 1:
        return w
    if case == 2:
        return np.concatenate([w, np.ones((B, T, 1))], axis=2)
    if case == 3:
        f = np.concatenate([w[:, :, : d - 1], t], axis=2)
        return f - f.mean(axis=1, keepdims=True)
    if case == 4:
        f = np.concatenate([w, t], axis=2)
        return f - f.mean(axis=1, keepdims=True)
    f = np.concatenate([w[:, :, : d - 1], t * t], axis=2)
    x = np.concatenate([np.ones((T, 1)), np.arange(1.0, T + 1)[:, None]], axis=1)
    return f - x @ np.linalg.solve(x.T @ x, x.T @ f)


def simulate(rng, case, d, T):
    trace, maxeig = [], []
    for _ in range(REPS // BATCH):
        e = rng.standard_normal((BATCH, T, d))
        w = np.concatenate([np.zeros((BATCH, 1, d)), np.cumsum(e, axis=1)[:, :-1, :]], axis=1)
        f = regressors(case, w, T)
        ef = np.transpose(e, (0, 2, 1)) @ f
        ff = np.transpose(f, (0, 2, 1)) @ f
        m = ef @ np.linalg.solve(ff, np.transpose(ef, (0, 2, 1)))
        vals = np.linalg.eigvalsh(m)
        trace.append(vals.sum(axis=1))
        maxeig.append(vals[:, -1])
    return np.concatenate(trace), np.concatenate(maxeig)


def task(args):
    case, d, seed = args
    rng = np.random.Generator(np.random.PCG64(seed))
    x = np.array([[1.0, 1.0 / T] for T in LADDER])
    per_t = {"trace": [], "maxeig": []}
    for T in LADDER:
        tr, mx = simulate(rng, case, d, T)
        per_t["trace"].append(np.quantile(tr, LEVELS))
        per_t["maxeig"].append(np.quantile(mx, LEVELS))
    out = []
    for stat in ("trace", "maxeig"):
        coef = np.linalg.lstsq(x, np.array(per_t[stat]), rcond=None)[0]
        for c in range(2):
            out.append("%d,%s,%d,%d," % (case, stat, d, c) + ",".join("%.6g" % v for v in coef[c]))
    return out


def main():
    import multiprocessing

    # One independent stream per (case, d), so the output does not depend
    # on how the work is shared out.
    seeds = np.random.SeedSequence(SEED).spawn(60)
    jobs = [(case, d, seeds[(case - 1) * 12 + d - 1]) for case in range(1, 6) for d in range(12, 0, -1)]
    with multiprocessing.Pool(int(os.environ.get("JOBS", "8"))) as pool:
        results = pool.map(task, jobs, chunksize=1)
    order = sorted(range(len(jobs)), key=lambda i: (jobs[i][0], jobs[i][1]))
    rows = [row for i in order for row in results[i]]
    with open(os.path.join(HERE, "johansen_quantiles.csv"), "w") as f:
        f.write("# case,statistic,trends,term," + ",".join(repr(p) for p in LEVELS) + "\n")
        f.write("\n".join(rows) + "\n")


if __name__ == "__main__":
    main()
