' warns: Convergence not achieved after 1 weight iterations
' warns: Convergence not achieved after 3 iterations
' The tests that re-estimate the equation (TESTADD, TESTDROP, the Chow
' breakpoint test and, for least squares, RESET) say in their own table
' when a fit they compare stopped short of its maximum, naming it and
' quoting its closing line. The logit of the Swiss participation data
' with and without INCOME^2: at the maxima the likelihood ratio is
' statsmodels' (make_swisslabor_reference.py) and the table warns of
' nothing; with the iterations cut to three, both fits stop short and the
' table says so for each. A pool's TESTADD after one weight iteration says
' so for the pool it was run on.
include ../../../lang/tests/programs/_fn_checks
include _table_lines
wfopen data/swisslabor.csv
include _swisslabor_reference
series inc2 = income^2
series age2 = age^2
%x = "c income age age2 education youngkids oldkids foreign"
scalar lr = 2 * (ref_logit_ll - ref_logit0_ll)

' The table's likelihood ratio (when lrwant is not NA) and its warning
' lines for the unrestricted and restricted fits (1: expected, 0: not).
subroutine checktest(table t, string %name, scalar lrwant, scalar unrestricted, scalar restricted)
  scalar ct_row = 0
  call findline(t, "Likelihood ratio", ct_row)
  if ct_row = 0 then
    call findline(t, "Log likelihood ratio", ct_row)
  endif
  if ct_row = 0 then
    call fail(%name + ": no likelihood ratio")
  endif
  if not @isna(lrwant) then
    call within(%name + " LR", @val(t(ct_row, 2)), lrwant, 1e-6)
  endif
  call findline(t, "WARNING: the unrestricted fit did not converge (Convergence not achieved after 3 iterations)", ct_row)
  if (ct_row > 0) <> unrestricted then
    call fail(%name + ": the unrestricted fit's warning is " + @str(ct_row > 0) + ", not " + @str(unrestricted))
  endif
  call findline(t, "WARNING: the restricted fit did not converge (Convergence not achieved after 3 iterations)", ct_row)
  if (ct_row > 0) <> restricted then
    call fail(%name + ": the restricted fit's warning is " + @str(ct_row > 0) + ", not " + @str(restricted))
  endif
  call findline(t, "WARNING", ct_row)
  if ct_row > 0 and unrestricted + restricted = 0 then
    call fail(%name + ": warns " + t(ct_row, 1))
  endif
endsub

equation e0.logit part {%x}
freeze(t1) e0.testadd inc2
call checktest(t1, "TESTADD", lr, 0, 0)
equation e1.logit part {%x} inc2
freeze(t2) e1.testdrop inc2
call checktest(t2, "TESTDROP", lr, 0, 0)

equation s0.logit(m=3) part {%x}
freeze(t3) s0.testadd inc2
call checktest(t3, "TESTADD after 3 iterations", NA, 1, 1)
equation s1.logit(m=3) part {%x} inc2
freeze(t4) s1.testdrop inc2
call checktest(t4, "TESTDROP after 3 iterations", NA, 1, 1)
freeze(t6) s1.chow 436
call checktest(t6, "Chow after 3 iterations", NA, 1, 1)

include _pool_grunfeld
p1.ls(wgt=cxdiag, iter=sim, m=1) inv? c value?
freeze(t7) p1.testadd capital?
scalar row7 = 0
call findline(t7, "WARNING: the restricted fit did not converge (Convergence not achieved after 1 weight iterations)", row7)
if row7 = 0 then
  call fail("the pool's TESTADD does not say that its fit did not converge")
endif
p1.ls(wgt=cxdiag, iter=sim) inv? c value?
freeze(t8) p1.testadd capital?
call findline(t8, "WARNING", row7)
if row7 > 0 then
  call fail("the converged pool's TESTADD warns " + t8(row7, 1))
endif
