#!/usr/bin/python3
"""The reference values of fn_gammalog_near_roots.prg: log Gamma at the
arguments next to its roots 1 and 2, where the value is small and every
digit counts, computed by mpmath with 40 significant digits at the exact
double nearest each argument.

  run:  /usr/bin/python3 stats/tests/programs/make_gammalog_cases.py
"""
import mpmath

mpmath.mp.dps = 40
ARGUMENTS = ("0.999", "1.001", "1.999", "2.001", "0.9999999", "1.0000001", "1.9999999", "2.0000001",
             "0.99", "1.01", "1.99", "2.01", "0.9", "1.1", "1.9", "2.1")

for text in ARGUMENTS:
    value = mpmath.loggamma(mpmath.mpf(float(text)))
    print('call near("@gammalog(%s)", %s, 2e-15)' % (text, mpmath.nstr(value, 17, min_fixed=0, max_fixed=0)))
