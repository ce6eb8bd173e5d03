#!/usr/bin/env python3
"""Writes the seeds of the cointegrating-regression results record fuzz
target into corpus/nsreg_results.

Each seed is the record's reference (int32 size, int32 trailing size,
int32 position) followed by the bytes of a file holding the record's fixed
part (layout 1: see estimation/equation/nsreg_results.h). All numbers
little-endian. Sound records (FMOLS with its Omega and Lambda, DOLS with
its difference coefficients) and damaged ones (another version, counts out
of range, an order or count the size does not hold, a truncated file)."""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))


def record(version=1, estimator=0, trend=1, order=2, pre=-1, lags=-1, leads=-1, k=1, c=0, cells=None, diffs=None,
           extra=b""):
    m = order if cells is None else cells
    fixed = struct.pack("<9i", version, estimator, trend, order, pre, lags, leads, k, c)
    fixed += struct.pack("<dd", 4.0, 1.4361)
    fixed += b"".join(struct.pack("<d", 0.5 + i) for i in range(m * m))
    fixed += b"".join(struct.pack("<d", -0.25 * i) for i in range(m * m))
    fixed += b"".join(struct.pack("<d", 0.1 * i) for i in range(c if diffs is None else diffs))
    fixed += extra
    return struct.pack("<iii", len(fixed), 0, 0) + fixed


SEEDS = {
    "fmols": record(),
    "ccr_two_regressors": record(estimator=1, trend=2, order=3, k=2, pre=1),
    "dols": record(estimator=2, order=0, lags=2, leads=2, k=2, c=10),
    "version_2": record(version=2),
    "unknown_estimator": record(estimator=7),
    "huge_order": record(order=1 << 20, cells=2),
    "negative_order": record(order=-3, cells=0),
    "order_not_held": record(order=5, cells=2),
    "huge_difference_count": record(c=1 << 28, diffs=0),
    "negative_difference_count": record(c=-1, diffs=0),
    "longer_than_fields": record(extra=b"\0" * 16),
}
SEEDS["truncated"] = SEEDS["fmols"][:-12]


def main():
    folder = os.path.join(HERE, "corpus", "nsreg_results")
    os.makedirs(folder, exist_ok=True)
    for name, data in SEEDS.items():
        with open(os.path.join(folder, name), "wb") as out:
            out.write(data)


if __name__ == "__main__":
    main()
