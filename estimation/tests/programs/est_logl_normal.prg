' A likelihood object declared, specified line by line, estimated and used:
' the normal regression y = c(1) + c(2) x + e, e ~ N(0, c(3)), whose
' maximum-likelihood estimates are the least-squares coefficients with the
' variance SSR/n (the closed form of the reference script, beside maxLik's
' BHHH, NR and BFGS estimates, data/make_logl_reference.R). The outer
' product's standard errors (default and B) and the Hessian's (R) are the
' reference script's from numDeriv; CHECKDERIVS at the start values is
' numDeriv's Jacobian of the contributions, the gradients at the estimates
' vanish, MAKEGRADS holds numDeriv's gradients at observations 1 and 60,
' and the Wald statistic is ((c(2) - 1) / se)^2. Newton-Raphson's results
' are also those of statsmodels (data/make_logl_statsmodels.py).
include ../../../lang/tests/programs/_fn_checks
include _logl_reference
include _logl_statsmodels_reference
logl ll1
ll1.append @logl logl1
ll1.append res = y - c(1) - c(2)*x
ll1.append var = c(3)
ll1.append logl1 = log(@dnorm(res/@sqrt(var))) - log(var)/2
c(1) = 0
c(2) = 0
c(3) = 1

' CHECKDERIVS before any estimate evaluates at the start values.
freeze(cd) ll1.checkderivs
if @len(cd(2, 1)) <> @len("Derivatives evaluated at start values") or cd(2, 1) <> "Derivatives evaluated at start values" then
  call fail("the derivative check reads " + cd(2, 1))
endif
for !j = 1 to 3
  call within("numeric mean of C(" + @str(!j) + ")", @val(cd(9 + !j, 5)), ref_norm_d0_mean{!j}, 1e-5)
  call within("numeric max of C(" + @str(!j) + ")", @val(cd(9 + !j, 6)), ref_norm_d0_max{!j}, 1e-5)
  call within("numeric min of C(" + @str(!j) + ")", @val(cd(9 + !j, 7)), ref_norm_d0_min{!j}, 1e-5)
  if @len(cd(9 + !j, 2)) <> @len("--") or cd(9 + !j, 2) <> "--" then
    call fail("a coefficient without @DERIV shows a user derivative " + cd(9 + !j, 2))
  endif
next

' The outer product with Marquardt's adjustment approaches the maximum
' slowly for a variance coefficient: the estimates stand within 1e-5 after
' the 500 iterations even where the 1e-8 criterion is not met.
ll1.ml(showopts, m=500, c=1e-8)
call within("Marquardt C(1) as OLS", c(1), ref_ols_b1, 1e-5)
call within("Marquardt C(2) as OLS", c(2), ref_ols_b2, 1e-5)
call within("Marquardt C(3) as SSR/n", c(3), ref_ols_v, 1e-5)
call within("Marquardt C(3) as maxLik BFGS", c(3), ref_norm_bfgs_b3, 1e-5)
call within("log likelihood", ll1.@logl, ref_ols_ll, 1e-8)
call within("log likelihood as maxLik", ll1.@logl, ref_norm_bhhh_ll, 1e-8)
for !j = 1 to 3
  call within("outer-product s.e. of C(" + @str(!j) + ")", ll1.@stderrs(!j), ref_norm_opg_se{!j}, 1e-5)
next
call within("outer-product covariance of C(1), C(2)", ll1.@coefcov(1, 2), ref_norm_opg_cov12, 1e-4)
call within("z-statistic", ll1.@tstats(2), ll1.@coefs(2) / ll1.@stderrs(2), 1e-12)
call within("average log likelihood", ll1.@logl / ll1.@regobs, ref_ols_ll / 60, 1e-8)
call within("Akaike", ll1.@aic, (2 * 3 - 2 * ref_ols_ll) / 60, 1e-8)
call within("Schwarz", ll1.@sc, (3 * log(60) - 2 * ref_ols_ll) / 60, 1e-8)
call within("Hannan-Quinn", ll1.@hq, (2 * 3 * log(log(60)) - 2 * ref_ols_ll) / 60, 1e-8)
if ll1.@ncoef <> 3 or ll1.@regobs <> 60 then
  call fail("the counts are " + @str(ll1.@ncoef) + " and " + @str(ll1.@regobs))
endif
call textscalar("ll1.@command", "ml(showopts, m=500, c=1e-8)")
call textscalar("ll1.@options", "showopts, m=500, c=1e-8")
call textscalar("ll1.@smpl", "1 60")
call textscalar("ll1.@method", "ml")
if ll1.@linecount <> 4 then
  call fail("the text has " + @str(ll1.@linecount) + " lines")
endif
=ll1.@logl

show ll1.output
freeze(out) ll1.output
if out(1, 1) <> "LogL: LL1" or out(2, 1) <> "Method: Maximum Likelihood (Marquardt)" then
  call fail("the output header reads " + out(1, 1) + " / " + out(2, 1))
endif
if @left(out(3, 1), 6) <> "Date: " or out(4, 1) <> "Sample: 1 60" or out(5, 1) <> "Included observations: 60" then
  call fail("the date and sample lines read " + out(3, 1) + " / " + out(4, 1) + " / " + out(5, 1))
endif
if out(6, 1) <> "Evaluation order: By observation" or @left(out(7, 1), 12) <> "Convergence " then
  call fail("the order and convergence lines read " + out(6, 1) + " / " + out(7, 1))
endif
if @len(out(8, 1)) <> @len("Initial Values: C(1)=0, C(2)=0, C(3)=1") or out(8, 1) <> "Initial Values: C(1)=0, C(2)=0, C(3)=1" then
  call fail("SHOWOPTS lists " + out(8, 1))
endif
if out(10, 2) <> "Coefficient" or out(10, 3) <> "Std. Error" or out(10, 4) <> "z-Statistic" then
  call fail("the coefficient heading reads " + out(10, 2) + " " + out(10, 3) + " " + out(10, 4))
endif
if out(12, 1) <> "C(1)" or out(14, 1) <> "C(3)" then
  call fail("the coefficient rows are named " + out(12, 1) + " ... " + out(14, 1))
endif
call within("the table's C(2)", @val(out(13, 2)), ref_ols_b2, 1e-5)
call within("the table's probability of C(1), to its four decimals", @val(out(12, 5)), 2 * (1 - @cnorm(@abs(ll1.@tstats(1)))), 0.05)
if out(16, 1) <> "Log likelihood" or out(16, 3) <> "    Akaike info criterion" or out(17, 1) <> "Avg. log likelihood" then
  call fail("the statistics block reads " + out(16, 1) + " / " + out(16, 3) + " / " + out(17, 1))
endif
if out(17, 3) <> "    Schwarz criterion" or out(18, 1) <> "Number of Coefs." or out(18, 3) <> "    Hannan-Quinn criter." then
  call fail("the statistics block reads " + out(17, 3) + " / " + out(18, 1) + " / " + out(18, 3))
endif
call within("the table's log likelihood", @val(out(16, 2)), ref_ols_ll, 1e-6)

' The gradients at the estimates vanish.
freeze(gr) ll1.grads
if gr(1, 1) <> "Gradients of the Objective Function" or gr(2, 1) <> "Gradients evaluated at estimated parameters" then
  call fail("the gradient summary reads " + gr(1, 1) + " / " + gr(2, 1))
endif
for !j = 1 to 3
  if @abs(@val(gr(9 + !j, 2))) > 1e-3 then
    call fail("the gradient of C(" + @str(!j) + ") sums to " + gr(9 + !j, 2))
  endif
next

' WALD: one restriction, chi-square ((c(2) - 1) / se)^2.
freeze(w) ll1.wald c(2)=1
call within("Wald chi-square", @val(w(7, 2)), ((ll1.@coefs(2) - 1) / ll1.@stderrs(2)) ^ 2, 1e-5)
freeze(cv) ll1.coefcov
call within("the covariance view's C(3) variance", @val(cv(4, 4)), ll1.@stderrs(3) ^ 2, 1e-5)

' B: the same outer product with the step search, R: minus the Hessian.
c = 0
c(3) = 1
ll1.ml(b, c=1e-6)
freeze(ob) ll1.output
if ob(2, 1) <> "Method: Maximum Likelihood (BHHH)" or @left(ob(7, 1), 20) <> "Convergence achieved" then
  call fail("BHHH reads " + ob(2, 1) + " / " + ob(7, 1))
endif
for !j = 1 to 3
  call within("BHHH C(" + @str(!j) + ")", c(!j), ref_norm_bhhh_b{!j}, 1e-5)
  call within("BHHH s.e. of C(" + @str(!j) + ")", ll1.@stderrs(!j), ref_norm_opg_se{!j}, 1e-5)
next
c = 0
c(3) = 1
ll1.ml(r, c=1e-8)
freeze(orr) ll1.output
if orr(2, 1) <> "Method: Maximum Likelihood (Newton-Raphson)" or @left(orr(7, 1), 20) <> "Convergence achieved" then
  call fail("Newton-Raphson reads " + orr(2, 1) + " / " + orr(7, 1))
endif
for !j = 1 to 3
  call within("NR C(" + @str(!j) + ")", c(!j), ref_norm_nr_b{!j}, 1e-6)
  call within("Hessian s.e. of C(" + @str(!j) + ")", ll1.@stderrs(!j), ref_norm_hess_se{!j}, 1e-5)
next
call within("NR log likelihood", ll1.@logl, ref_norm_nr_ll, 1e-8)
' A second opinion: statsmodels' GenericLikelihoodModel by Newton's method.
for !j = 1 to 3
  call within("C(" + @str(!j) + ") as statsmodels", c(!j), ref_sm_b{!j}, 1e-6)
  call within("s.e. of C(" + @str(!j) + ") as statsmodels", ll1.@stderrs(!j), ref_sm_se{!j}, 1e-5)
next
call within("log likelihood as statsmodels", ll1.@logl, ref_sm_ll, 1e-8)
' MAKEGRADS stores the gradients by observation at these estimates, and
' GRADS(T) shows them.
ll1.makegrads(n=gg)
if gg.@count <> 3 or not @isobject("grad01") or not @isobject("grad03") then
  call fail("MAKEGRADS made a group of " + @str(gg.@count))
endif
for !j = 1 to 3
  call within("gradient of C(" + @str(!j) + ") at observation 1", grad0{!j}(1), ref_norm_g1_{!j}, 1e-5)
  call within("gradient of C(" + @str(!j) + ") at observation 60", grad0{!j}(60), ref_norm_g60_{!j}, 1e-5)
next
freeze(gt) ll1.grads(t)
call within("the gradient table's C(2) at observation 60", @val(gt(62, 3)), ref_norm_g60_2, 1e-5)
' Forward differences reach the same maximum.
c = 0
c(3) = 1
ll1.ml(r, deriv=f, c=1e-7)
call within("forward differences C(2)", c(2), ref_norm_nr_b2, 1e-5)

' UPDATECOEF puts the estimates back into C after it changed.
c = 0
ll1.updatecoef
call within("UPDATECOEF C(3)", c(3), ll1.@coefs(3), 0)

' The estimated object saves and reopens with its results.
scalar before_ll = ll1.@logl
scalar before_se3 = ll1.@stderrs(3)
scalar before_c12 = ll1.@coefcov(1, 2)
freeze(before) ll1.output
wfsave loglsaved
wfclose
wfopen loglsaved
call within("reopened log likelihood", ll1.@logl, before_ll, 0)
call within("reopened s.e. of C(3)", ll1.@stderrs(3), before_se3, 0)
call within("reopened covariance", ll1.@coefcov(1, 2), before_c12, 0)
call textscalar("ll1.@command", "ml(r, deriv=f, c=1e-7)")
freeze(after) ll1.output
for !r = 1 to 19
  for !c = 1 to 5
    if before(!r, !c) <> after(!r, !c) then
      call fail("output cell " + @str(!r) + "," + @str(!c) + " reads " + after(!r, !c) + ", not " + before(!r, !c))
    endif
  next
next
' The reopened object estimates again from its text.
ll1.ml(r)
call within("re-estimated C(1)", c(1), ref_norm_nr_b1, 1e-5)
