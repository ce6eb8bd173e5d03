' The likely mistakes with a nonlinear equation: starting where no
' coefficient moves the fit (all zero), and a start where the
' specification has no values; the equation made before stays as it was.
include ../../../lang/tests/programs/_fn_checks
include _nls_misra1a

c(1) = 250
c(2) = 0.0005
equation eq1.ls y = c(1) * (1 - exp(-c(2) * x))
scalar before = eq1.@coefs(1)
c = 0
call fails("eq1.ls y = c(1) * (1 - exp(-c(2) * x))", "Near singular matrix")
call within("eq1 kept", eq1.@coefs(1), before, 0)
call fails("equation eq2.ls y = c(1) * log(c(2) * x)", "Log of non positive number")
