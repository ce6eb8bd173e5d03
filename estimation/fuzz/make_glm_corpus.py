#!/usr/bin/env python3
"""Writes the seeds of the GLM option-word fuzz target into
corpus/glm_option_words: four bytes for the word count less one, then the
words, each ended by a NUL."""
import os

HERE = os.path.dirname(os.path.abspath(__file__))

SEEDS = {
    "none": [b""],
    "binomial_trials": [b"FAMILY=BINOMIAL", b"N=10", b"LINK=PROBIT"],
    "negbin_series": [b"FAMILY=NEGBIN", b"FPARAM=K", b"ESTMETHOD=BHHH", b"PREITER=3"],
    "power_links": [b"FAMILY=PMEAN", b"FPARAM=1.5", b"LINK=OBOX", b"LPARAM=-0.5"],
    "dispersion_cov": [b"DISPVAL=2", b"COV=WHITE", b"COVINFO=EXPECTED", b"NODF"],
    "offset_weights": [b"OFFSET=log(\"e x\")", b"W=V", b"WTYPE=IVAR", b"FWGT=F"],
    "bad_words": [b"FAMILY=", b"LINK=nosuch", b"DISP=mle", b"COVINFO=bhhh", b"COV=sandwich", b"PREITER=x"],
}


def main():
    folder = os.path.join(HERE, "corpus", "glm_option_words")
    os.makedirs(folder, exist_ok=True)
    for name, words in SEEDS.items():
        with open(os.path.join(folder, name), "wb") as f:
            f.write(bytes([len(words) - 1, 0, 0, 0]) + b"".join(w + b"\0" for w in words))


if __name__ == "__main__":
    main()
