#!/usr/bin/env python3
"""Writes the seeds of the cointegration restriction fuzz target into
corpus/coint_restrictions: three little-endian uint32 choices (variables
2 + v % 3, a restricted term when t % 2, rank 1 + r % (variables - 1)),
then the restriction text, sound and broken."""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))


def seed(v, t, r, text):
    return struct.pack("<III", v, t, r) + text.encode("latin-1")


SEEDS = {
    "normalised": seed(1, 0, 0, "B(1,1)=1, B(1,1)+B(1,2)=0"),
    "two_relations": seed(1, 0, 1, "B(1,1)=1, B(1,2)=0\nB(2,1)=0, B(2,2)=1"),
    "alpha_zero": seed(1, 0, 0, "A(2,1)=0"),
    "weights": seed(2, 1, 0, "-0.5*B(1,2)+B(1,3)=-1; b(1,5)=0"),
    "syntax": seed(1, 0, 0, "B(1,1)="),
    "relation_above_rank": seed(1, 0, 0, "B(2,1)=1"),
    "dependent": seed(1, 0, 0, "B(1,1)=1, 2*B(1,1)=2"),
    "null_alpha": seed(0, 0, 0, "A(1,1)=0, A(2,1)=0"),
    "mixed": seed(1, 0, 0, "A(1,1)+B(1,1)=0"),
    "unbalanced": seed(1, 0, 0, "B((1,1)=1, B(1,1))=2"),
}


def main():
    folder = os.path.join(HERE, "corpus", "coint_restrictions")
    os.makedirs(folder, exist_ok=True)
    for name, data in SEEDS.items():
        with open(os.path.join(folder, name), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
