#!/usr/bin/env python3
"""Writes the seeds of the binary goodness-of-fit option-word fuzz target
into corpus/binary_gof_option_words: four bytes for the word count less
one, then the words, each ended by a NUL."""
import os

HERE = os.path.dirname(os.path.abspath(__file__))

SEEDS = {
    "none": [b""],
    "risk": [b"H", b"8"],
    "series_values": [b"S=X1", b"V", b"L=200"],
    "ties": [b"U", b"PROMPT", b"20"],
    "bad_words": [b"S=", b"L=-1", b"0", b"L=abc", b"123456789"],
}


def main():
    folder = os.path.join(HERE, "corpus", "binary_gof_option_words")
    os.makedirs(folder, exist_ok=True)
    for name, words in SEEDS.items():
        with open(os.path.join(folder, name), "wb") as f:
            f.write(bytes([len(words) - 1, 0, 0, 0]) + b"".join(w + b"\0" for w in words))


if __name__ == "__main__":
    main()
