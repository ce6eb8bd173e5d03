#!/usr/bin/python3
"""Cross-checks the reference values of ../programs/_spec_tests_reference.prg
(written by make_spec_tests_reference.R from R's lmtest) against a second
implementation, statsmodels 0.13: acorr_breusch_godfrey, het_arch,
het_white, het_breuschpagan and linear_reset on the same fixture, read back
from the program. Prints each pair and exits 1 when one differs by more than
a relative 1e-8. Run from this folder with Debian's python:
    /usr/bin/python3 check_spec_tests_statsmodels.py
"""

import re
import sys

import numpy as np
import statsmodels.api as sm
from statsmodels.stats.diagnostic import (acorr_breusch_godfrey, het_arch, het_breuschpagan, het_white,
                                          linear_reset)

PROGRAM = "../programs/_spec_tests_reference.prg"


def read_fixture(path):
    data, refs = {}, {}
    for line in open(path, encoding="latin-1"):
        fill = re.match(r"v_(\w+)\.fill (.*)", line)
        if fill:
            data[fill.group(1)] = np.array([np.nan if v.strip() == "na" else float(v) for v in fill.group(2).split(",")])
        scalar = re.match(r"scalar ref_(\w+) = (\S+)", line)
        if scalar:
            refs[scalar.group(1)] = float(scalar.group(2))
    return data, refs


def main():
    data, refs = read_fixture(PROGRAM)
    x = sm.add_constant(np.column_stack([data["x1"], data["x2"]]))
    fit = sm.OLS(data["y"], x).fit()
    e = fit.resid
    checks = []
    for h in (1, 2):
        lm, plm, f, pf = acorr_breusch_godfrey(fit, nlags=h)
        checks += [(f"bg{h}_obsr2", lm), (f"bg{h}_pobsr2", plm), (f"bg{h}_f", f), (f"bg{h}_pf", pf)]
    for q in (1, 4):
        lm, plm, f, pf = het_arch(e, nlags=q)
        checks += [(f"arch{q}_obsr2", lm), (f"arch{q}_pobsr2", plm), (f"arch{q}_f", f), (f"arch{q}_pf", pf)]
    lm, plm, f, pf = het_white(e, x)
    checks += [("white_obsr2", lm), ("white_pobsr2", plm), ("white_f", f), ("white_pf", pf)]
    lm, plm, f, pf = het_breuschpagan(e, x, robust=True)
    checks += [("koenker_obsr2", lm), ("bpg_f", f), ("bpg_pf", pf)]
    lm, plm, f, pf = het_breuschpagan(e, x, robust=False)
    checks += [("bpg_sess", lm), ("pbpg_sess", plm)]
    for p in (1, 2):
        r = linear_reset(fit, power=p + 1, test_type="fitted", use_f=True)
        checks += [(f"reset{p}_f", float(r.fvalue)), (f"reset{p}_pf", float(r.pvalue))]
    bad = 0
    for name, value in checks:
        want = refs[name]
        ok = abs(value - want) <= 1e-8 * max(1.0, abs(want))
        bad += not ok
        print(f"{'ok ' if ok else 'BAD'} {name:16s} statsmodels {value:.12g}  R {want:.12g}")
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())
