#!/usr/bin/env python3
"""Writes the seeds of the ARCH option-word fuzz target into
corpus/arch_option_words: four bytes for the word count less one, then the
words, each ended by a NUL."""
import os

HERE = os.path.dirname(os.path.abspath(__file__))

SEEDS = {
    "garch": [b"1", b"1"],
    "tarch_backcast": [b"1", b"1", b"THRSH=1", b"BACKCAST=0.5"],
    "egarch_asy": [b"2", b"1", b"EGARCH", b"ASY=2", b"B"],
    "letters": [b"1", b"1", b"A", b"M", b"Z"],
    "parch_t": [b"1", b"1", b"PARCH=1.5", b"TDIST=5", b"ARCHM=LOG"],
    "component_z": [b"1", b"1", b"CGARCH", b"Z", b"backcast = 1"],
    "bad": [b"-3", b"12", b"THRSH=x", b"GED=0", b"BACKCAST=", b"=", b"E", b"E"],
}


def main():
    folder = os.path.join(HERE, "corpus", "arch_option_words")
    os.makedirs(folder, exist_ok=True)
    for name, words in SEEDS.items():
        with open(os.path.join(folder, name), "wb") as f:
            f.write(bytes([len(words) - 1, 0, 0, 0]) + b"".join(w + b"\0" for w in words))


if __name__ == "__main__":
    main()
