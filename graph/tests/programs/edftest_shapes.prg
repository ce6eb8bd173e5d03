' The EDF tests against Weibull and gamma distributions, whose location is
' fixed at 0 (a P1 given for Weibull is ignored): the estimates and the log
' likelihood against the maximum-likelihood fits that
' graph/tests/data/make_edf_references.py solves from the profile equations.
include _distribution_checks
wfcreate u 20
series y
y.fill 1.31, 0.42, 2.4, 0.8, 1.9, 0.64, 1.1, 3.2, 0.25, 1.7, 2.8, 0.19, 1.4, 0.6, 2.2, 1.0, 0.52, 1.8, 0.9, 1.3
freeze(tw) y.edftest(dist=weibull, p1=5)
call celltext(tw, 2, 1, "Hypothesis: Weibull")
call celltext(tw, 13, 1, "Method: Maximum Likelihood (Marquardt)")
call celltext(tw, 19, 1, "M")
call cellnear(tw, 19, 2, 0, 0)
call celltext(tw, 19, 3, "*")
call cellnear(tw, 20, 2, 1.4789844573317394, 1e-5)
call cellnear(tw, 21, 2, 1.6326777107840154, 1e-5)
call cellnear(tw, 23, 2, -22.514724360081285, 1e-4)
call cellnear(tw, 24, 2, 2, 0)
freeze(tg) y.edftest(dist=gamma, m=200, c=1e-8)
call celltext(tg, 2, 1, "Hypothesis: Gamma")
call cellnear(tg, 20, 2, 0.5966442971515687, 1e-5)
call cellnear(tg, 21, 2, 2.2148875071947467, 1e-5)
call cellnear(tg, 23, 2, -22.639850141334705, 1e-4)
' BHHH at the default tolerance ends at the maximum to the digits shown
' (it once showed S 0.596632 and R 2.214921).
freeze(tbd) y.edftest(dist=gamma, b)
call cellnear(tbd, 20, 2, 0.5966442971515687, 5e-7)
call cellnear(tbd, 21, 2, 2.2148875071947467, 5e-7)
' BHHH with the settings lines
freeze(tb) y.edftest(dist=gamma, b, showopts)
call celltext(tb, 13, 1, "Method: Maximum Likelihood (BHHH)")
%line = tb(14, 1)
if @instr(%line, "Estimation settings: tol=") <> 1 then
  call fail("no settings line: " + %line)
endif
%line = tb(15, 1)
if @instr(%line, "Initial Values: C(1)=") <> 1 then
  call fail("no start line: " + %line)
endif
' starting from C: the same estimates, and C keeps its values
c(1) = 0.5
c(2) = 2
freeze(ts) y.edftest(dist=gamma, s, m=200, c=1e-8)
call cellnear(ts, 20, 2, 0.5966442971515687, 1e-5)
call cellnear(ts, 21, 2, 2.2148875071947467, 1e-5)
if c(1) <> 0.5 or c(2) <> 2 then
  call fail("C changed by the fit: " + @str(c(1)) + ", " + @str(c(2)))
endif
