#!/usr/bin/python3
"""Recomputes the values page_append.prg checks, with pandas.concat.

The destination page (annual 2001-2003) and the source page (annual
2010-2013) are rebuilt as data frames; the append is their concatenation,
with the source's Z renamed Z_A0 (the destination's Z is a formula and Z_A
is taken), OBSID the year of each row and WFID 0 or 1. Prints each checked
value and exits 1 when one differs from the literal in the program.
"""

import sys

import numpy as np
import pandas as pd

dest = pd.DataFrame({"X": [1.0, 2, 3], "Z_A": 5.0, "S": "d", "WHEN": [2001, 2002, 2003]})
src = pd.DataFrame({"X": [10.0, 20, 30, 40], "WHEN": [2010, 2011, 2012, 2013]})
src["Z_A0"] = -src["X"]
src["Y"] = 7.0
src["S"] = ["s%d" % y for y in src["WHEN"]]
both = pd.concat([dest.assign(WHICH=0), src.assign(WHICH=1)], ignore_index=True)

checks = {
    "X": (list(both["X"]), [1, 2, 3, 10, 20, 30, 40]),
    "Y(2)": (both["Y"][1], np.nan),
    "Y(5)": (both["Y"][4], 7),
    "Z_A0(4)": (both["Z_A0"][3], -10),
    "Z_A(1)": (both["Z_A"][0], 5),
    "S(3)": (both["S"][2], "d"),
    "S(7)": (both["S"][6], "s2013"),
    "WHEN(2)": (both["WHEN"][1], 2002),
    "WHEN(5)": (both["WHEN"][4], 2011),
    "WHICH(3)": (both["WHICH"][2], 0),
    "WHICH(4)": (both["WHICH"][3], 1),
    "rows": (len(both), 7),
    # the self-append of the source with MATCH, then X > 15 of it appended
    "self X(6)": (pd.concat([src, src], ignore_index=True)["X"][5], 20),
    "rows X > 15": (len(both) + int((pd.concat([src, src])["X"] > 15).sum()), 13),
}
bad = 0
for name, (got, want) in checks.items():
    same = got == want or (isinstance(want, float) and np.isnan(want) and pd.isna(got))
    print(f"{name}: {got}" + ("" if same else f"  (program expects {want})"))
    bad += 0 if same else 1
sys.exit(1 if bad else 0)
