' The likely mistakes with a likelihood object, each with its message: a
' specification without @LOGL, an unknown @ statement, a @DERIV whose
' series no line assigns, a line that reads a later line of the same
' observation, start values that are no numbers, a contribution that is
' NA at the start values (named with its observation), too few
' observations, and the views and members that need estimates.
include ../../../lang/tests/programs/_fn_checks
include _logl_reference
c = 0
c(3) = 1

logl l1
l1.append res = y - c(1) - c(2)*x
l1.append lf = -0.5*log(c(3)) - 0.5*res^2/c(3)
call fails("l1.ml", "@LOGL statement missing")
l1.append @logl lf
l1.append @loglik lf
call fails("l1.ml", "unknown statement @LOGLIK")

logl l2
l2.append @logl lf
l2.append @deriv c(1) g1
l2.append res = y - c(1) - c(2)*x
l2.append lf = -0.5*log(c(3)) - 0.5*res^2/c(3)
call fails("l2.ml", "no line assigns the @DERIV series G1")

logl l3
l3.append @logl lf
l3.append lf = -0.5*log(c(3)) - 0.5*res^2/c(3)
l3.append res = y - c(1) - c(2)*x
call fails("l3.ml", "LF reads RES of the same observation")
' Equation by equation the line reads what RES held before the run.
l3.append @byeqn
call fails("l3.ml", "Missing values in @LOGL series at current coefficients: LF at observation 1")

logl l4
l4.append @logl lf
l4.append @param c(1) one
l4.append lf = c(1) - y
call fails("l4.ml", "@PARAM value ONE is not a number")

series xna = x
xna(5) = na
logl l5
l5.append @logl lf
l5.append lf = -(y - c(1)*xna)^2
call fails("l5.ml", "Missing values in @LOGL series at current coefficients: LF at observation 5")

smpl 1 1
logl l6
l6.append @logl lf
l6.append lf = -0.5*(y - c(1) - c(2)*x)^2
call fails("l6.ml", "Insufficient number of observations")
smpl @all

logl fresh
fresh.append @logl lf
fresh.append lf = -0.5*(y - c(1))^2
call fails("freeze(t1) fresh.output", "estimates are not valid")
call fails("freeze(t2) fresh.wald c(1)=0", "estimates are not valid")
call fails("scalar s1 = fresh.@logl", "estimates are not valid")
call fails("vector v1 = fresh.@coefs", "estimates are not valid")
call fails("fresh.makemodel(m1)", "estimates are not valid")
call fails("fresh.updatecoef", "estimates are not valid")
' Appending a line drops the estimates.
fresh.ml
fresh.append ' a comment line
call fails("scalar s2 = fresh.@logl", "estimates are not valid")
' A name held by another object cannot become a likelihood object.
series taken = 1
call fails("logl taken", "TAKEN")
