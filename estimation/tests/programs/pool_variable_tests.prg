' TESTADD and TESTDROP of a pool: on the investment data of ten firms the
' F and LR statistics equal those computed from the two pools estimated
' apart (and, for one added regressor, F is the square of its t-statistic);
' the pool's coefficient values stay; the refusals.
include _pool_grunfeld
include _pool_checks

subroutine cellnear(string %table, scalar r, scalar c, scalar want, scalar tol)
  %cn_cell = {%table}(r, c)
  call within(%table + "(" + @str(r) + "," + @str(c) + ")", @val(%cn_cell), want, tol)
endsub

subroutine celltext(string %table, scalar r, scalar c, string %want)
  %ct_cell = {%table}(r, c)
  if @len(%ct_cell) <> @len(%want) or %ct_cell <> %want then
    call fail(%table + "(" + @str(r) + "," + @str(c) + ") holds [" + %ct_cell + "], not [" + %want + "]")
  endif
endsub

' F and LR of the larger pool %big against the smaller %small (the table
' shows the statistics to six digits or more, the probability to four
' places).
subroutine nestedrows(string %table, string %big, string %small)
  !nr_p = {%big}.@ncoef - {%small}.@ncoef
  !nr_q = {%big}.@regobs - {%big}.@ncoef
  !nr_f = (({%small}.@ssr - {%big}.@ssr) / !nr_p) / ({%big}.@ssr / !nr_q)
  !nr_lr = 2 * ({%big}.@logl - {%small}.@logl)
  call celltext(%table, 3, 1, "F-statistic")
  call cellnear(%table, 3, 2, !nr_f, 1e-5)
  call celltext(%table, 3, 4, "(" + @str(!nr_p) + "," + @str(!nr_q) + ")")
  %nr_prob = {%table}(3, 5)
  if @abs(@val(%nr_prob) - @fdist(!nr_f, !nr_p, !nr_q)) > 1e-4 then
    call fail(%table + " gives Prob. F " + %nr_prob)
  endif
  call celltext(%table, 4, 1, "Log likelihood ratio")
  call cellnear(%table, 4, 2, !nr_lr, 1e-5)
  call cellnear(%table, 4, 4, !nr_p, 0)
endsub

copy p1 small
small.ls inv? c value?
copy p1 big
big.ls inv? c value? capital?

' Adding a common regressor: F is the square of its t-statistic in the
' larger pool.
p1.ls inv? c value?
!c1 = c(1)
freeze(t1) p1.testadd capital?
call celltext("t1", 1, 1, "Omitted variables: CAPITAL?")
call nestedrows("t1", "big", "small")
call cellnear("t1", 3, 2, big.@tstats(3) ^ 2, 1e-6)
call within("c(1) after testadd", c(1), !c1, 0)

' Dropping it again gives the same comparison.
p1.ls inv? c value? capital?
!c3 = c(3)
freeze(t2) p1.testdrop capital?
call celltext("t2", 1, 1, "Redundant variables: CAPITAL?")
call nestedrows("t2", "big", "small")
call within("c(3) after testdrop", c(3), !c3, 0)

' Cross-section and period specific parts keep the pool's own regressors
' of that part and add the new ones.
copy p1 cxbig
cxbig.ls inv? c @cxreg value? capital?
p1.ls inv? c @cxreg value?
freeze(t3) p1.testadd @cxreg capital?
call nestedrows("t3", "cxbig", "p1")
copy p1 perbig
perbig.ls inv? c @perreg value? capital?
p1.ls inv? c @perreg value?
freeze(t4) p1.testadd @perreg capital?
call nestedrows("t4", "perbig", "p1")

' With fixed effects both pools carry them.
small.ls(cx=f) inv? c value?
big.ls(cx=f) inv? c value? capital?
p1.ls(cx=f) inv? c value?
freeze(t6) p1.testadd capital?
call nestedrows("t6", "big", "small")

' Kept GLS weights: the test pool reuses them instead of estimating its own.
p1.ls(wgt=cxdiag, keepwgts) inv? c value? capital?
freeze(t7) p1.testdrop capital?
call celltext("t7", 3, 1, "F-statistic")

' The refusals.
p1.ls inv? c value? capital?
' A fixed-effects pool has its constant already: adding C adds nothing.
p1.ls(cx=f) inv? value?
call poolfails("freeze(tx) p1.testadd c", "for addition. Test equation does not have relevant omitted variables")
call poolfails("freeze(tx) p1.testdrop value?(-1)", "VALUE?(-1) is not in the equation")
call poolfails("freeze(tx) p1.testdrop", "Incomplete command in batch mode")
pool fresh _GM _US
call poolfails("freeze(tx) fresh.testadd capital?", "Equation estimates are not valid")
