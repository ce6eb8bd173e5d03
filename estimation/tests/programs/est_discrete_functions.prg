' Trend and observation functions inside a discrete specification: the
' expanded likelihood text is scanned for them like any other equation's,
' so @TREND in the list, in the expression form and as a series of its own
' give one estimate for every method.
include ../../../lang/tests/programs/_fn_checks
include _discrete_reference

series tr = @trend
equation b1.logit(c=1e-12) yb c x1 @trend
equation b2.logit(c=1e-12) yb = c(1) + c(2)*x1 + c(3)*@trend
equation b3.logit(c=1e-12) yb c x1 tr
equation p1.probit(c=1e-12) yb c x1 @trend
equation p3.probit(c=1e-12) yb c x1 tr
equation n1.count(c=1e-12) yp c x1 @trend
equation n3.count(c=1e-12) yp c x1 tr
equation o1.ordered(c=1e-12) yp x1 @trend
equation o3.ordered(c=1e-12) yp x1 tr
equation t1.censored(c=1e-12) yp c x1 @trend
equation t3.censored(c=1e-12) yp c x1 tr
for !j = 1 to 3
  call within("logit list " + @str(!j), b1.@coefs(!j), b3.@coefs(!j), 1e-9)
  call within("logit expression " + @str(!j), b2.@coefs(!j), b3.@coefs(!j), 1e-9)
  call within("probit " + @str(!j), p1.@coefs(!j), p3.@coefs(!j), 1e-9)
  call within("count " + @str(!j), n1.@coefs(!j), n3.@coefs(!j), 1e-9)
  call within("censored " + @str(!j), t1.@coefs(!j), t3.@coefs(!j), 1e-9)
next
for !j = 1 to o3.@ncoef
  call within("ordered " + @str(!j), o1.@coefs(!j), o3.@coefs(!j), 1e-9)
next
call within("logit logl", b1.@logl, b3.@logl, 1e-9)

' The fitted probabilities evaluate the trend at each observation.
b1.fit pf1
b3.fit pf3
series dpf = abs(pf1 - pf3)
call within("logit fit", @max(dpf), 0, 1e-9)
