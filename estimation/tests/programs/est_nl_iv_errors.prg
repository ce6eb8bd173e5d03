' The likely mistakes with an instrumental expression: fewer instruments
' than coefficients, an instrument that moves with the coefficients, and
' LIML, which takes lists only;
' the equation made before keeps its estimates.
include ../../../lang/tests/programs/_fn_checks
include _iv_reference

c(1) = 10
c(2) = -1
c(3) = 0.7
c(4) = 1
equation eq1.tsls q = c(1) + c(2)*p + c(3)*y^c(4) @ y w1 w2
scalar before = eq1.@coefs(4)
call fails("eq1.tsls q = c(1) + c(2)*p + c(3)*y^c(4) @ y w1", "Order condition violated")
call within("eq1 kept", eq1.@coefs(4), before, 0)
call fails("eq1.gmm q = c(1) + c(2)*p + c(3)*y^c(4) @ y w1 w2*c(1)", "Regressors specified by list contains coefficients")
' LIML reads list specifications only.
call fails("equation eq3.liml q = c(1) + c(2)*p + c(3)*y^c(4) @ y w1 w2", "Not yet implemented")
