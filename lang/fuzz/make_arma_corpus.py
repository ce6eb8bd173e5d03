#!/usr/bin/env python3
"""Writes the seeds of arma_bracket_fuzz into corpus/arma_bracket/: accepted
bracket texts of each kind and the malformed ones that must be refused."""
import os

SEEDS = {
    "plain_terms": "AR(1)=0.5, MA(2)=-0.3",
    "seasonal_cross_terms": "AR(1)=0.5, SAR(4)=0.3, MA(1)=0.2, SMA(12)=0.1",
    "coefficient_references": "ar(1)=c(3), ma(1)=@coef(2) 0.25",
    "settings": "MA(1)=0.4, BACKCAST=1990Q1, ESTSMPL=\"1990Q1 2005Q4\"",
    "initma": "MA(1)=0.4, INITMA=3",
    "term_without_value": "AR(1)",
    "zero_lag": "AR(0)=1",
    "coef_index_missing": "AR(1)=@COEF()",
    "too_many_terms": ", ".join("AR(%d)=0.1" % i for i in range(1, 13)) + ", " +
                      ", ".join("MA(%d)=0.1" % i for i in range(1, 13)),
    "unbalanced": "AR(1=0.5,, MA((2)=",
    "huge_lag": "SAR(99999)=0.5, AR(99)=0.1",
}

here = os.path.join(os.path.dirname(os.path.abspath(__file__)), "corpus", "arma_bracket")
os.makedirs(here, exist_ok=True)
for name, text in SEEDS.items():
    with open(os.path.join(here, "seed-" + name), "w") as f:
        f.write(text)
