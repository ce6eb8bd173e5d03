' An explicit equation whose dependent is an expression: @VARLIST lists
' the series it reads, dependent side first with their lags; its residual
' table shows the dependent's own values, LOG(Y), beside the fit; the
' list form of the same regression gives the same residuals. @BYLIST of a
' least-squares equation is 0, and needs a specification.
include ../../../lang/tests/programs/_fn_checks
include ../../../data/tests/programs/_view_checks
include _ls_small

equation eq1.ls log(y) = c(1) + c(2) * x1 + c(3) * x2(-1)
equation eq2.ls log(y) c x1 x2(-1)
call textscalar("eq1.@varlist", "Y X1 X2(-1)")
call textscalar("eq2.@varlist", "LOG(Y) C X1 X2(-1)")
equation eq3.ls y - x2 = c(1) * x1 + c(2)
call textscalar("eq3.@varlist", "Y X2 X1")

' Row 2 is the first observation of the sample, obs 2 (the lag takes obs 1).
freeze(rt) eq1.table
call celltext(rt, 2, 1, "2")
for !t = 2 to 25
  !e = log(y(!t)) - (eq2.@coefs(1) + eq2.@coefs(2) * x1(!t) + eq2.@coefs(3) * x2(!t - 1))
  call cellnear(rt, !t, 2, log(y(!t)), 5e-5)
  call cellnear(rt, !t, 4, !e, 5e-5)
next
eq1.makeresid r1
eq2.makeresid r2
series dr = abs(r1 - r2)
call within("@max(dr)", @max(dr), 0, 1e-10)
call within("@nas(r1)", @nas(r1), 1, 0)

call within("eq2.@bylist", eq2.@bylist, 0, 0)
call within("eq1.@bylist", eq1.@bylist, 0, 0)
equation eq0
call fails("scalar b = eq0.@bylist", "Equation or VAR specification is incomplete")
