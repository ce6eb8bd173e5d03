' Stepwise least squares refuses what it cannot search: ARMA and PDL terms
' among the candidates, always-included regressors that are copies of each
' other, a search that keeps nothing and no always-included regressor, and
' a combinatorial search above the limit without FORCE; without search
' regressors the always-included regression is the result.
include ../../../lang/tests/programs/_fn_checks
include _stepwise_reference
include _stepwise_checks

call fails("equation e1.stepls y c @ x1 ar(1)", "ARMA terms not allowed")
call fails("equation e2.stepls y c @ x1 pdl(x2, 3, 2)", "PDL terms not allowed in stepwise search regessors")
series x1copy = x1
call fails("equation e3.stepls y c x1 x1copy @ x2 x3", "Always included regressors list contains collinear variables")
call fails("equation e4.stepls(ftol=0.000001) y @ x5 x6", "No regressors passed the stepwise stopping criteria")
call fails("equation e6.stepls y c @ x1 nosuch", "NOSUCH is not defined")
smpl 1 1
series few = na
smpl @all
call fails("equation e7.stepls y c @ x1 few", "Insufficient number of observations")

' Only always-included regressors: the search keeps them as they are.
equation e8.stepls y c x1 x2
call fitis(e8, "x1 x2")
' With only the dependent before "@" the search regressors make the fit.
equation e9.stepls(ftol=0.1, btol=0.1) y @ x1 x2 x3
equation e9c.ls y x1 x2 x3
if e9.@ncoef <> 3 or @abs(e9.@ssr - e9c.@ssr) > 1e-9 * e9c.@ssr then
  seterr "the search without a constant is not the fit on X1 X2 X3"
endif

' More than 500000000 combinations need FORCE in a program: 38 candidates
' give 472733756 subsets of 10, but the dependent is counted with them
' (39 choose 10 is 635745396).
for !i = 1 to 38
  series z{!i} = @sin(!i * @trend)
next
%many = ""
for !i = 1 to 38
  %many = %many + " z" + @str(!i)
next
call fails("equation e10.stepls(method=comb, nvars=10) y c @" + %many, "You may use the 'FORCE' option to override the limit")

' A failed STEPLS procedure leaves the equation's former estimates.
equation ekeep.ls y c x1
!kept = ekeep.@ssr
call fails("ekeep.stepls y c @ x2 nosuch", "NOSUCH is not defined")
if ekeep.@ssr <> !kept or ekeep.@ncoef <> 2 then
  seterr "a failed STEPLS procedure changed the equation's estimates"
endif
