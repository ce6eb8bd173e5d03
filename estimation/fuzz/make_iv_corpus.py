#!/usr/bin/env python3
"""Writes the seeds of the IV option-word fuzz target into
corpus/iv_option_words: four bytes for the word count less one, then the
words, each ended by a NUL."""
import os

HERE = os.path.dirname(os.path.abspath(__file__))

SEEDS = {
    "none": [b""],
    "gmm_hac_iterate": [b"INSTWGT=HAC", b"GMMITER=ITERATE", b"COVKERN=PARZ", b"COVBW=ANDREWS"],
    "gmm_user": [b"INSTWGT=USER", b"INSTWGTMAT=M1", b"COV=UPDATED", b"NODF"],
    "gmm_windmeijer": [b"COV=WIND", b"NOCINST"],
    "liml_kclass": [b"KCLASS=0.5", b"COVINFO=HHN", b"W=X", b"WTYPE=IVAR"],
    "bad_words": [b"COV=", b"INSTWGT=OLS", b"KCLASS=1e999", b"GMMITER"],
}


def main():
    folder = os.path.join(HERE, "corpus", "iv_option_words")
    os.makedirs(folder, exist_ok=True)
    for name, words in SEEDS.items():
        with open(os.path.join(folder, name), "wb") as f:
            f.write(bytes([len(words) - 1, 0, 0, 0]) + b"".join(w + b"\0" for w in words))


if __name__ == "__main__":
    main()
