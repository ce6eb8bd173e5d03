#!/usr/bin/env python3
"""Writes the seeds of the ARCH specification text fuzz target into
corpus/arch_spec_text: a byte for the equation count, an option word and its
NUL, then the specification text."""
import os

HERE = os.path.dirname(os.path.abspath(__file__))

SEEDS = {
    "empty": (1, b"", b""),
    "ccc": (2, b"", b"@CCC C ARCH(1) GARCH(1)"),
    "ccc_targeted_tdist": (3, b"TDIST", b"@CCC C(VT) ARCH(2) GARCH(1) ASY(1) BACKCAST=0.5"),
    "vech_scalar": (2, b"", b"@DIAGVECH C(INDEF) ARCH(1,SCALAR) GARCH(1,SCALAR)"),
    "vech_ranks": (4, b"GED", b"@DIAGVECH C(RANK1) ARCH(2,FULLRANK) TARCH(1,VECTOR) EXOG(X1 X2,DIAG)"),
    "vech_bad_lag": (2, b"", b"@DIAGVECH C ARCH(10)"),
    "bekk": (3, b"", b"@DIAGBEKK C ARCH(1,DIAG) GARCH(1,INDEF)"),
    "matrix_kind": (2, b"", b"@DIAGVECH C(MATRIX,3) ARCH(1)"),
    "unknown_model": (1, b"", b"@FOO C ARCH(1)"),
    "unbalanced": (2, b"", b"@CCC C ARCH((1 GARCH(1,"),
}


def main():
    folder = os.path.join(HERE, "corpus", "arch_spec_text")
    os.makedirs(folder, exist_ok=True)
    for name, (n, option, text) in SEEDS.items():
        with open(os.path.join(folder, name), "wb") as f:
            f.write(bytes([n - 1, 0, 0, 0]) + option + b"\0" + text)


if __name__ == "__main__":
    main()
