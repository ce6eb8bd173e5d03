#!/usr/bin/env python3
"""Writes the seeds of the System estimation-dialog fuzz target into
corpus/system_dialog_options: four bytes for the option-word count, the
words each ended by a NUL, then the variance text."""
import os

HERE = os.path.dirname(os.path.abspath(__file__))

SEEDS = {
    "empty": ([], b""),
    "default_words": ([b"BACKCAST=0.75", b"TDIST", b"H"], b"@DIAGVECH C(INDEF) ARCH(1,INDEF) GARCH(1,INDEF)"),
    "ccc_model_alone": ([b"COEF=beta"], b"@ccc"),
    "garch_gap": ([b"S"], b"@DIAGVECH GARCH(3) TARCH(2,DIAG)"),
    "bekk_exog": ([b"FLEXM", b"M=20"], b"@DIAGBEKK C(FULLRANK) ARCH(2,SCALAR) EXOG(z,VT) EXOG(w)"),
    "odd_words": ([b"=", b"BACKCAST=x", b"COEF="], b"@CCC C(VT) EXOG(5) THR(1) junk(2) C ARCH(1) ARCH(1)"),
    "lag_zero_before_constant": ([], b"@DIAGVECH ARCH(,INDEF)"),
    "broken": ([b"DERIV=FN"], b"@DIAGVECH ARCH(1 GARCH(\"x"),
}


def main():
    folder = os.path.join(HERE, "corpus", "system_dialog_options")
    os.makedirs(folder, exist_ok=True)
    for name, (words, text) in SEEDS.items():
        with open(os.path.join(folder, name), "wb") as f:
            f.write(bytes([len(words), 0, 0, 0]) + b"".join(w + b"\0" for w in words) + text)


if __name__ == "__main__":
    main()
