#!/usr/bin/python3
"""Writes johansen_quantiles.inc, the C++ table of johansen_quantiles.csv
(written by simulate_johansen_quantiles.py): the probabilities, then the
surface terms [case 1-5][trace, maxeig][trends 1-12][term q_inf, a][level]."""
import csv
import os

HERE = os.path.dirname(os.path.abspath(__file__))
with open(os.path.join(HERE, "johansen_quantiles.csv")) as f:
    header = f.readline().strip().split(",")
    rows = list(csv.reader(f))
levels = header[4:]
table = {}
for r in rows:
    table[(int(r[0]), r[1], int(r[2]), int(r[3]))] = r[4:]
out = ["// Written by make_johansen_table.py from johansen_quantiles.csv: do not edit.",
       "constexpr int32_t kJohansenLevelCount = %d;" % len(levels),
       "constexpr double kJohansenLevels[kJohansenLevelCount] = {%s};" % ", ".join(levels),
       "constexpr double kJohansenSurface[5][2][12][2][kJohansenLevelCount] = {"]
for case in range(1, 6):
    out.append(" {")
    for stat in ("trace", "maxeig"):
        out.append("  {")
        for d in range(1, 13):
            terms = ["{%s}" % ", ".join(table[(case, stat, d, t)]) for t in range(2)]
            out.append("   {%s}," % ", ".join(terms))
        out.append("  },")
    out.append(" },")
out.append("};")
with open(os.path.join(HERE, "johansen_quantiles.inc"), "w") as f:
    f.write("\n".join(out) + "\n")
