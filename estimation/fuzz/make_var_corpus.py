#!/usr/bin/env python3
"""Writes the seeds of the VAR record fuzz target into corpus/var_record: the
trailing blocks of saved VARs in their layout 4 (little-endian int32 counts,
int64 time, texts as count and bytes, doubles as IEEE bits), sound ones and
damaged ones."""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))


def i32(v):
    return struct.pack("<i", v)


def text(s):
    b = s.encode("latin-1")
    return i32(len(b)) + b


def texts(items):
    return i32(len(items)) + b"".join(text(s) for s in items)


def reals(values):
    return i32(len(values)) + b"".join(struct.pack("<d", x) for x in values)


def spec_block(converged=1, identified=1, iterations=1, lr_df=-1, lr=float("nan"), logl=float("nan")):
    # The cointegration step: iteration limit, tolerance, its results.
    return (i32(0) + struct.pack("<d", 0.0) + i32(converged) + i32(identified) + i32(iterations) + i32(lr_df)
            + struct.pack("<d", lr) + struct.pack("<d", logl))


def block(estimated, n, k, T, lags, lag_text, endog, exog="C", coint=None, vec_rank=0, coint_rows=0, spec=None):
    lag_count, max_lag = len(lags), (max(lags) if lags else 0)
    out = b"".join(i32(v) for v in (1 if vec_rank else 0, vec_rank or 1, 0, estimated, k if estimated else 0, n, T if estimated else 0,
                                     lag_count if estimated else 0, max_lag if estimated else 0))
    out += struct.pack("<q", 1766000000)
    out += text(endog) + text(exog) + text("1959Q1 2009Q3") + text(lag_text)
    if estimated:
        regs = ["Y%d(-%d)" % (v + 1, l) for v in range(n) for l in lags] + ["C"] * (k - n * len(lags))
        out += texts(["Y%d" % (i + 1) for i in range(n)]) + texts(regs)
        out += texts(["Sample (adjusted): 1959Q3 2009Q3", "Included observations: 201 after adjustments"])
        out += reals([0.1 * (j + 1) for j in range(k * n)]) + reals([0.01] * (k * n))
        out += reals([1.0, 2.0, 0.5] * n) + reals([0.2] * (n * n)) + reals([0.0] * (k * k))
    else:
        out += texts([]) + texts([]) + texts([]) + reals([]) + reals([]) + reals([]) + reals([]) + reals([])
    out += i32(0 if coint is None else 1) + text(coint or "")
    out += i32(0) + text("")
    out += i32(0)  # restrictions switched off
    # The VEC block: the relations' rows, beta and its standard errors,
    # alpha and its standard errors.
    out += i32(coint_rows)
    cells = coint_rows * vec_rank
    out += reals([1.0] * cells) + reals([0.0] * cells)
    out += reals([-0.1] * (n * vec_rank if coint_rows else 0)) + reals([0.02] * (n * vec_rank if coint_rows else 0))
    out += spec if spec is not None else spec_block()
    # Without impulse-response settings and structural results.
    out += i32(0) + text("") + i32(0) + text("")
    return out


SEEDS = {
    "unestimated": block(0, 0, 0, 0, [], "1 2", "Y1 Y2"),
    "var2": block(1, 2, 5, 200, [1, 2], "1 2", "Y1 Y2"),
    "lag_gap": block(1, 1, 4, 100, [1, 2, 4], "1 2 4 4", "Y1"),
    "with_text": block(1, 1, 2, 50, [1], "1 1", "Y1", coint="B(1,1)=1"),
}
good = SEEDS["var2"]
SEEDS["count_mismatch"] = good[:16] + i32(3) + good[20:]   # n says 3, the lists hold 2
SEEDS["truncated"] = good[: len(good) // 2]
SEEDS["lag_text_disagrees"] = block(1, 2, 5, 200, [1, 2], "1 3", "Y1 Y2")
SEEDS["trailing_bytes"] = good + b"\0"
SEEDS["vec"] = block(1, 3, 5, 200, [1], "1 1", "Y1 Y2 Y3", vec_rank=1, coint_rows=4)
SEEDS["vec_restricted"] = block(1, 3, 5, 200, [1], "1 1", "Y1 Y2 Y3", vec_rank=1, coint_rows=4,
                                coint="B(1,1)=1, B(1,2)=-1", spec=spec_block(1, 1, 12, 1, 4.5, 1700.25))
SEEDS["spec_bad_flag"] = block(1, 3, 5, 200, [1], "1 1", "Y1 Y2 Y3", vec_rank=1, coint_rows=4,
                               spec=spec_block(converged=2))
SEEDS["vec_rows_beyond_rank"] = block(1, 3, 5, 200, [1], "1 1", "Y1 Y2 Y3", vec_rank=1, coint_rows=6)


def main():
    folder = os.path.join(HERE, "corpus", "var_record")
    os.makedirs(folder, exist_ok=True)
    for name, data in SEEDS.items():
        with open(os.path.join(folder, name), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
