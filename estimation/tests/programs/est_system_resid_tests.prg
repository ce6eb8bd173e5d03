' QSTATS, CORREL and JBERA on the SUR estimates of Klein's model I: the
' saved matrices against the plain-Python formulas of
' data/make_system_resid_reference.py, the tables' layout (NA* rows and
' degrees of freedom under a System lag order, the covariance joint test's
' own degrees of freedom), the remarks of the saved matrices.
include ../../../lang/tests/programs/_fn_checks
include ../../../data/tests/programs/_view_checks
include _klein_reference
include _klein_system
include _system_resid_reference
klein.sur

freeze(tq) klein.qstats(8, name=qq)
if @rows(qq) <> 8 or @columns(qq) <> 2 then
  call fail("the Q matrix is " + @str(@rows(qq)) + " x " + @str(@columns(qq)))
endif
for !h = 1 to 8
  call within("Q(" + @str(!h) + ")", qq(!h, 1), ref_q{!h}, 1e-9)
  call within("adjusted Q(" + @str(!h) + ")", qq(!h, 2), ref_aq{!h}, 1e-9)
  ' Without a lag order every lag has a probability on 9 h degrees of freedom.
  call celltext(tq, 7 + !h, 6, @str(9 * !h))
  call cellnear(tq, 7 + !h, 3, @chisq(ref_q{!h}, 9 * !h), 6e-5)
  call cellnear(tq, 7 + !h, 5, @chisq(ref_aq{!h}, 9 * !h), 6e-5)
next
if @len(qq.@description) <> @len("Created by klein.qstats(8)") or qq.@description <> "Created by klein.qstats(8)" then
  call fail("the Q matrix is described [" + qq.@description + "]")
endif
call celltext(tq, 1, 1, "System Residual Portmanteau Tests for Autocorrelations")
call celltext(tq, 4, 1, "Sample: 1921 1941")
call celltext(tq, 5, 1, "Included observations: 21")
' Saved headless as text.
tq.save(t=txt) qstats.txt

' A System lag order of 2 with 5 lags: rows 1 and 2 have no probabilities,
' row 3 has n^2 = 9 degrees of freedom.
freeze(tq2) klein.qstats(5, lag=2)
for !h = 1 to 2
  for !c = 3 to 6
    if !c <> 4 then
      call celltext(tq2, 7 + !h, !c, "NA*")
    endif
  next
next
call celltext(tq2, 10, 6, "9")
call celltext(tq2, 12, 6, "27")
call cellnear(tq2, 10, 3, @chisq(ref_q3, 9), 6e-5)

' Cross-correlations by lag.
freeze(tc) klein.correl(2, bylag, name=cm)
if @rows(cm) <> 9 or @columns(cm) <> 3 then
  call fail("the correlation matrix is " + @str(@rows(cm)) + " x " + @str(@columns(cm)))
endif
for !l = 0 to 2
  for !a = 1 to 3
    for !b = 1 to 3
      call within("correlation " + @str(!l) + @str(!a) + @str(!b), cm(3 * !l + !a, !b), ref_cc{!l}{!a}{!b}, 1e-7)
    next
  next
next
if @len(cm.@description) <> @len("Created by klein.correl(2,L)") or cm.@description <> "Created by klein.correl(2,L)" then
  call fail("the correlations are described [" + cm.@description + "]")
endif
call celltext(tc, 2, 1, "Ordered by lags")
call cellnear(tc, 16, 3, ref_cc212, 6e-7)
call celltext(tc, 20, 1, "Asymptotic standard error (lag>0): 0.218218")

' By variables the same numbers regroup: component a's lags run together.
freeze(tv) klein.correl(2, byvar, name=cv)
for !a = 1 to 3
  for !l = 0 to 2
    call within("by variable " + @str(!a) + @str(!l), cv(3 * (!a - 1) + !l + 1, 2), ref_cc{!l}{!a}2, 1e-7)
  next
next

' Normality under the three factorisations.
subroutine normal(string %f)
  freeze(tn) klein.jbera(factor={%f}, name=jb_{%f})
  for !i = 1 to 3
    call within(%f + " skewness " + @str(!i), jb_{%f}(!i, 1), ref_{%f}_s{!i}, 1e-9)
    call within(%f + " skewness chi-square " + @str(!i), jb_{%f}(!i, 2), ref_{%f}_sk{!i}, 1e-9)
    call within(%f + " kurtosis " + @str(!i), jb_{%f}(!i, 3), ref_{%f}_k{!i}, 1e-9)
    call within(%f + " kurtosis chi-square " + @str(!i), jb_{%f}(!i, 4), ref_{%f}_kk{!i}, 1e-9)
  next
  call within(%f + " joint skewness", jb_{%f}(4, 2), ref_{%f}_js, 1e-9)
  call within(%f + " joint kurtosis", jb_{%f}(4, 4), ref_{%f}_jk, 1e-9)
  if jb_{%f}.@description <> "Created by klein.jbera(factor=" + @lower(%f) + ")" then
    call fail(%f + " result is described [" + jb_{%f}.@description + "]")
  endif
  delete tn
endsub
call normal("CHOL")
call normal("COR")
call normal("COV")
call within("covariance joint test", jb_cov(4, 1), ref_cov_joint, 1e-9)

' The table: the covariance kind's joint test has n(n+1)(n+2)(n+7)/24 = 25
' degrees of freedom; the others 2n = 6.
freeze(tj) klein.jbera(factor=cov)
call celltext(tj, 2, 1, "Orthogonalization: Residual Covariance (Urzua)")
call celltext(tj, 32, 1, "Joint")
call cellnear(tj, 32, 2, ref_cov_joint, 6e-6)
call celltext(tj, 32, 3, "25")
freeze(tk) klein.jbera(factor=chol)
call celltext(tk, 2, 1, "Orthogonalization: Cholesky (Lutkepohl)")
call celltext(tk, 32, 3, "6")
call cellnear(tk, 32, 2, ref_chol_js + ref_chol_jk, 6e-6)

' A negative lag count counts as its absolute value.
freeze(t5) klein.correl(-5, bylag, name=c5)
if @rows(c5) <> 18 then
  call fail("CORREL(-5) saved " + @str(@rows(c5)) + " rows")
endif

' A dependent variable read at a lag adds the warning about df and Prob.
system dyn
dyn.append cn = c(1) + c(2)*cn(-1)
dyn.append i = c(3) + c(4)*p
dyn.ls
freeze(td) dyn.qstats(3)
call celltext(td, 14, 1, "*df and Prob. may not be valid for models with lagged endogenous variables")
' Klein's model reads no dependent variable at a lag: two notes only.
call celltext(tq, 18, 1, "df is degrees of freedom for (approximate) chi-square distribution")
%notes = tq(17, 1) + tq(18, 1) + tq(19, 1) + tq(20, 1)
if @instr(%notes, "lagged endogenous") > 0 then
  call fail("Klein's model warns of lagged endogenous variables")
endif

' The covariance kind's joint test has 9 degrees of freedom for two
' equations and 2 for one.
system two
two.append cn = c(1) + c(2)*p + c(3)*p(-1) + c(4)*(wp+wg)
two.append i = c(5) + c(6)*p + c(7)*p(-1) + c(8)*k(-1)
two.sur
freeze(t2) two.jbera(factor=cov)
call celltext(t2, 29, 1, "Joint")
call celltext(t2, 29, 3, "9")
system one
one.append cn = c(1) + c(2)*p + c(3)*p(-1) + c(4)*(wp+wg)
one.ls
freeze(t1) one.jbera(factor=cov)
call celltext(t1, 26, 1, "Joint")
call celltext(t1, 26, 3, "2")
