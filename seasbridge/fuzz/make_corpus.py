#!/usr/bin/env python3
"""Writes the seeds of seas_input_fuzz: input files as the engine reads
them, namelists in both group forms and list-directed records."""

import os

SEEDS = {
    "namelist_dollar": "title\n$INPUT lam=1, th(2)=0.5, va=3.5 $\n",
    "namelist_ampersand": "&input TH=3*0.25, JPR(64)=7 /\n1 2.5 ab\n",
    "list_directed": "4, 1.5D0, 'xy'\n5 2*3 \"q\"\n,, /\n",
    "damaged": "$INPUT th(65)=1 lam=abc nosuch=2\n'unclosed\n",
}
folder = os.path.join("corpus", "seas_input")
os.makedirs(folder, exist_ok=True)
for name, text in SEEDS.items():
    with open(os.path.join(folder, name), "wb") as f:
        f.write(text.encode("ascii"))
