#!/usr/bin/env python3
"""Writes the seeds of the System make-option fuzz target into
corpus/system_make_options: four bytes for the word count less one, one
byte for the standardisation flag, then the words, each ended by a NUL."""
import os

HERE = os.path.dirname(os.path.abspath(__file__))

SEEDS = {
    "plain": (1, [b"NAME=r_"]),
    "cholesky_then_ordinary": (1, [b"CHOL", b"O", b"8", b"LAG=2"]),
    "kinds_without_flag": (0, [b"COR", b"COV", b"S"]),
    "garch_matrix_variance": (0, [b"MAT", b"VAR"]),
    "garch_later_wins": (0, [b"MAT", b"LIST", b"SD", b"DATE=1990", b"PRE"]),
    "too_long": (1, [b"NAME=" + b"x" * 80, b"12345", b"LAG=99999"]),
    "odd": (1, [b"=", b"NAME=", b"+", b"-4", b"bn = \"a b\"", b"save=q"]),
}


def main():
    folder = os.path.join(HERE, "corpus", "system_make_options")
    os.makedirs(folder, exist_ok=True)
    for name, (flag, words) in SEEDS.items():
        with open(os.path.join(folder, name), "wb") as f:
            f.write(bytes([len(words) - 1, 0, 0, 0, flag]) + b"".join(w + b"\0" for w in words))


if __name__ == "__main__":
    main()
