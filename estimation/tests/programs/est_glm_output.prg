' The description lines of GLM output: family (marked quasi-likelihood
' where it is), link, offset, weights, dispersion and covariance, the
' pre-iteration count on the optimizer's line, the d.f. and proportions
' notes, and the statistics block of a binomial count fit.
include ../../../lang/tests/programs/_fn_checks
include ../../../data/tests/programs/_view_checks
include _glm_reference

series v = 1 + x2
equation e.glm(family=binsq, offset=x2/10, w=v, nodf, estmethod=newton, preiter=1) yq c x1 x2
freeze(t1) e
call celltext(t1, 2, 1, "Method: Generalized Linear Model")
call celltext(t1, 6, 1, "Family: Binomial Squared (quasi-likelihood)")
call celltext(t1, 7, 1, "Link: Logit")
call celltext(t1, 8, 1, "Offset: X2/10")
call celltext(t1, 9, 1, "Predetermined weights: V")
call celltext(t1, 11, 1, "Dispersion computed using Pearson Chi-Square")
call celltext(t1, 12, 1, "Coefficient covariance computed using observed Hessian")
call celltext(t1, 13, 1, "Convergence achieved after 3 iterations (and 1 IRLS pre-iteration)")
call celltext(t1, 14, 1, "No d.f. adjustment for standard errors & covariance")

equation e2.glm(family=binomial, n=10, link=probit, estmethod=irls, disp=pearson, cov=sandwich) yb c x1 x2
freeze(t2) e2
call celltext(t2, 6, 1, "Family: Binomial Count (n = 10) (quasi-likelihood)")
call celltext(t2, 7, 1, "Link: Probit")
call celltext(t2, 8, 1, "Dispersion computed using Pearson Chi-Square")
' The long line wraps.
call celltext(t2, 9, 1, "Coefficient covariance computed using the Huber-White method with")
call celltext(t2, 10, 1, "expected Hessian")
call celltext(t2, 11, 1, "Summary statistics are for the binomial proportions and implicit variance")
' The binomial statistics of case 4, the probit fit.
call within("probit deviance", e2.@deviance, ref_dev4, 1e-7)
call within("probit dispersion", e2.@dispersion, ref_pearson4 / 27, 1e-7)
call within("probit quasi-LR", e2.@qlrstat, ref_lr4 * 27 / ref_pearson4, 1e-7)

' One trial each: no proportions note, the full likelihood.
series yb1 = yb > 4
equation e3.glm(family=binomial) yb1 c x1
freeze(t3) e3
call celltext(t3, 6, 1, "Family: Binomial Count (n = 1)")
call celltext(t3, 9, 1, "Coefficient covariance computed using observed Hessian")
call celltext(t3, 10, 1, "Convergence achieved after 4 iterations")
