' expect: Parameter estimates for limit points are non-ascending 0.5
' Ordered equations refuse a constant among the regressors, reach the same
' fit from zero starting values, and stop on user starting values (a bare
' S) whose limit points do not ascend, naming the offending value.
include ../../../lang/tests/programs/_fn_checks
include _discrete_reference

call fails("equation k.ordered yo c x1 x2", "(the derivative of C is a constant)")
equation a.ordered(c=1e-12) yo x1 x2
equation z.ordered(s=0, c=1e-12) yo x1 x2
call within("zero start", z.@coefs(4), a.@coefs(4), 1e-6)
' Residuals of an ordered equation are the generalized ones whatever asked.
a.makeresids r0
a.makeresids(g) r2
call within("residual kinds", @sumsq(r0 - r2), 0, 0)
c(1) = 1
c(2) = -1
c(3) = 1
c(4) = 0.5
equation u.ordered(s) yo x1 x2 ' stops here
