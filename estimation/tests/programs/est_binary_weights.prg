' Frequency weights in a logit equation: an observation of weight 2 counts
' twice in the likelihood, the fit agreeing with the binomial GLM of the
' same weights (a second estimator), and twice in the frequency table.
include ../../../lang/tests/programs/_fn_checks
include _discrete_reference

series fw = 1 + (@obsnum = 3)
equation w.logit(fwgt=fw, c=1e-12) yb c x1 x2
equation g.glm(family=binomial, fwgt=fw, c=1e-12) yb c x1 x2
for !j = 1 to 3
  call within("weighted coef " + @str(!j), w.@coefs(!j), g.@coefs(!j), 1e-7)
next
call within("weighted logl", w.@logl, g.@logl, 1e-8)
freeze(tf) w.depfreq
' Observation 3 has y = 0.
call within("weighted zeros", @val(tf(8, 2)), 41 - @sum(yb), 0)

' The dependent variable's moments count each observation with its
' weight, and so does the constant-only model of a Poisson count's
' likelihood ratio test, whose mean is the weighted one.
series fyb = fw * yb
call within("weighted mean dependent", w.@meandep, @sum(fyb) / @sum(fw), 1e-12)
equation pw.count(fwgt=fw, c=1e-12) yp c x1 x2
series fyp = fw * yp
scalar ybar = @sum(fyp) / @sum(fw)
call within("weighted count mean dependent", pw.@meandep, ybar, 1e-12)
series l0 = fw * (yp * log(ybar) - ybar - @gammalog(yp + 1))
call within("weighted count LR", pw.@lrstat, 2 * (pw.@logl - @sum(l0)), 1e-8)
