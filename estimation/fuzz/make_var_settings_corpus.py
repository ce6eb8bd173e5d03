#!/usr/bin/env python3
"""Writes the seeds of the fuzz targets of a VAR's impulse-response settings
(record 51, corpus/imp_rsp_record) and structural results (record 52,
corpus/svar_record): layout 1, little-endian int32 counts and IEEE doubles,
texts and arrays preceded by their counts; sound blocks and damaged ones."""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))


def i32(v):
    return struct.pack("<i", v)


def real(x):
    return struct.pack("<d", x)


def text(s):
    b = s.encode("latin-1")
    return i32(len(b)) + b


def reals(values):
    return i32(len(values)) + b"".join(real(x) for x in values)


def imp_rsp(periods=10, kind=0, se=1, reps=100, display=0, acc=0, names=("Y1", "Y2"), order=2):
    out = i32(1) + b"".join(i32(v) for v in (periods, kind, se, reps, display, acc))
    out += text("") + text("Y2 Y1") + text("") + text("Y1")
    out += i32(len(names)) + b"".join(text(n) for n in names)
    out += i32(order) + reals([0.5] * (order * order))
    return out


def svar(k=2, n=3, status=0, rtype=1, estimated=True):
    ints = (status, rtype, 0, 0, 0, 7, 0, 500, 1, 0, k, k * (k + 1) // 2 - n)
    out = i32(1) + b"".join(i32(v) for v in ints)
    out += real(0.1) + real(1e-4) + real(1234.5) + real(float("nan"))
    out += b"".join(text(t) for t in ("PA", "PB", "", "1, 0, C(1), 1", "C(2), 0, 0, C(3)", "", "C(1) C(2) C(3) "))
    k2 = k * k
    if estimated:
        out += reals([0.1 * (i + 1) for i in range(n)])
        out += reals([1.0] * k2) + reals([0.5] * k2) + reals([0.01] * (n * n)) + reals([0.0] * (4 * k2 * k2))
        out += reals([0.5] * k2) + reals([0.0] * (2 * k2 * k2))
    else:
        out += reals([]) + reals([]) + reals([]) + reals([]) + reals([]) + reals([]) + reals([])
    return out


IMP = {
    "cholesky_analytic": imp_rsp(),
    "new_settings": imp_rsp(names=(), order=0),
    "kind_out_of_range": imp_rsp(kind=9),
    "factor_not_square_over_names": imp_rsp(order=3),
    "truncated": imp_rsp()[:30],
    "trailing_bytes": imp_rsp() + b"\0",
}
SVAR = {
    "estimated": svar(),
    "not_estimated": svar(n=0, status=4, rtype=0, estimated=False),
    "status_out_of_range": svar(status=7),
    "covariance_short": svar()[:-8 * (4 * 16 + 2 * 16 + 4) - 4 * 3] + reals([0.0]) + reals([]) + reals([]),
    "truncated": svar()[:100],
    "too_many_parameters": svar(n=9),
}


def main():
    for folder, seeds in (("imp_rsp_record", IMP), ("svar_record", SVAR)):
        path = os.path.join(HERE, "corpus", folder)
        os.makedirs(path, exist_ok=True)
        for name, data in seeds.items():
            with open(os.path.join(path, name), "wb") as f:
                f.write(data)


if __name__ == "__main__":
    main()
