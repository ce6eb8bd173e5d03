' The likely mistakes with a likelihood object, each with its message: a
' specification without @LOGL, an unknown @ statement, a @DERIV whose
' series no line assigns, a line that reads a later line of the same
' observation, start values that are no numbers or name a coefficient
' that no line uses, a contribution that is NA at the start values (named
' with its observation), a line whose value cannot be had at the start
' values (named with its series and observation), a @LOGL name that holds
' a scalar, too few observations, the views and members that need
' estimates, and MAKEGRADS naming more series than the coefficients (a
' sentence after "Invalid specification", as every reason of 1912 is).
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
logl l4p
l4p.append @logl lf
l4p.append @param c(9) 1
l4p.append lf = c(1) - y
call fails("l4p.ml", "@PARAM names C(9), which no line uses")

series xna = x
xna(5) = na
logl l5
l5.append @logl lf
l5.append lf = -(y - c(1)*xna)^2
call fails("l5.ml", "Missing values in @LOGL series at current coefficients: LF at observation 5")

' The log of zero and an overflow at the start values name the series the
' line computes and the observation.
c(3) = 0
logl l7
l7.append @logl lf
l7.append res = y - c(1) - c(2)*x
l7.append lf = -0.5*log(c(3)*(@trend > 3)) - 0.5*res^2
call fails("l7.ml", "Log of non positive number computing LF at observation 1")
c(3) = 1
logl l8
l8.append @logl lf
l8.append res = exp(c(3)*800*(@trend = 6)) - y
l8.append lf = -0.5*res^2
call fails("l8.ml", "Overflow computing RES at observation 7")
' A @LOGL name held by a scalar, and a line's target held by one.
scalar sc1 = 0
logl l9
l9.append @logl sc1
l9.append sc1 = -0.5*(y - c(1))^2
call fails("l9.ml", "the @LOGL series SC1 is not a series")
logl l10
l10.append @logl lf
l10.append sc1 = y - c(1)
l10.append lf = -0.5*sc1^2
call fails("l10.ml", "SC1 is not a series")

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
fresh.ml
call fails("fresh.makegrads g1 g2", "Invalid specification - MAKEGRADS names more series than the 1 coefficients")
' Appending a line drops the estimates.
fresh.append ' a comment line
call fails("scalar s2 = fresh.@logl", "estimates are not valid")
' A name held by another object cannot become a likelihood object.
series taken = 1
call fails("logl taken", "TAKEN")
