' GLM options against closed forms and second methods on the reference
' fixture: the algorithms reach the same estimates (BHHH with the outer
' product covariance), a user dispersion scales the covariance, an offset
' is a coefficient held fixed, doubled frequency weights double the
' information, Gaussian variance weights are weighted least squares, the
' dispersion choices, and the three kinds of MAKERESID.
include ../../../lang/tests/programs/_fn_checks
include _glm_reference

' Case 2 is the Poisson fit, case 14 its outer-product covariance.
for %m irls newton marquardt bhhh
  equation e.glm(family=poisson, estmethod={%m}, preiter=3, nodf, c=1e-12) yp c x1 x2
  ' The outer-product steps close in linearly, to fewer digits.
  !tol = 1e-7
  if %m = "bhhh" then
    !tol = 1e-5
  endif
  for !j = 1 to 3
    call within(%m + " coef " + @str(!j), e.@coefs(!j), ref_coef2_{!j}, !tol)
    if %m = "bhhh" then
      call within(%m + " s.e. " + @str(!j), e.@stderrs(!j), ref_se14_{!j}, 1e-4)
    else
      call within(%m + " s.e. " + @str(!j), e.@stderrs(!j), ref_se2_{!j}, 1e-7)
    endif
  next
next

' A fixed dispersion of 2 leaves the estimates and doubles the variances.
equation e.glm(family=poisson, dispval=2, nodf, c=1e-12) yp c x1 x2
for !j = 1 to 3
  call within("dispval coef", e.@coefs(!j), ref_coef2_{!j}, 1e-7)
  call within("dispval s.e.", e.@stderrs(!j), ref_se2_{!j} * @sqrt(2), 1e-7)
next
call within("dispval dispersion", e.@dispersion, 2, 0)
call within("dispval fixed", e.@fixeddisp, 1, 0)

' The offset b3 * x2 leaves the other two coefficients where the full fit has them.
series off = ref_coef2_3 * x2
equation e.glm(family=poisson, offset=off, nodf, c=1e-12) yp c x1
call within("offset coef 1", e.@coefs(1), ref_coef2_1, 1e-7)
call within("offset coef 2", e.@coefs(2), ref_coef2_2, 1e-7)
call within("offset deviance", e.@deviance, ref_dev2, 1e-8)

' Every observation counted twice.
series f = 2
equation e.glm(family=poisson, fwgt=f, nodf, c=1e-12) yp c x1 x2
for !j = 1 to 3
  call within("fwgt coef", e.@coefs(!j), ref_coef2_{!j}, 1e-7)
  call within("fwgt s.e.", e.@stderrs(!j), ref_se2_{!j} / @sqrt(2), 1e-7)
next
call within("fwgt deviance", e.@deviance, 2 * ref_dev2, 1e-8)
call within("fwgt observations", e.@regobs, 60, 0)

' Normal variance weights give weighted least squares.
series v = 1 + x2
equation el.ls(w=v, wtype=ivar, wscale=none) yn c x1 x2
equation e.glm(w=v, wtype=ivar, wscale=none, c=1e-12) yn c x1 x2
for !j = 1 to 3
  call within("weights coef", e.@coefs(!j), el.@coefs(!j), 1e-8)
  call within("weights s.e.", e.@stderrs(!j), el.@stderrs(!j), 1e-7)
next

' Dispersion by the deviance, and fixed at 1.
equation e.glm(family=gamma, disp=deviance, c=1e-12) yg c x1 x2
call within("deviance dispersion", e.@dispersion, ref_dev7 / 27, 1e-8)
call within("deviance dispersion not fixed", e.@fixeddisp, 0, 0)
equation e.glm(family=gamma, disp=unit, nodf, c=1e-12) yg c x1 x2
call within("unit dispersion", e.@dispersion, 1, 0)
for !j = 1 to 3
  call within("unit s.e.", e.@stderrs(!j), ref_se7_{!j} / @sqrt(ref_disp7), 1e-7)
next

' An estimated dispersion for Poisson is quasi-likelihood: no likelihood,
' the quasi-LR statistic scaled by the Pearson dispersion.
equation e.glm(family=poisson, disp=pearson, c=1e-12) yp c x1 x2
call within("quasi dispersion", e.@dispersion, ref_pearson2 / 27, 1e-8)
call within("quasi LR", e.@qlrstat, ref_lr2 / (ref_pearson2 / 27), 1e-7)
if not @isna(e.@logl) then
  seterr "a quasi-likelihood fit reports a log likelihood"
endif

' Residuals of the Poisson fit: y - mu, the score (y - mu) of the log link,
' and (y - mu) / sqrt(mu).
equation e.glm(family=poisson, nodf, c=1e-12) yp c x1 x2
series mu = exp(ref_coef2_1 + ref_coef2_2 * x1 + ref_coef2_3 * x2)
e.makeresid ro
e.makeresid(g) rg
e.makeresid(s) rs
for !i = 1 to 30
  call within("ordinary residual", ro(!i), yp(!i) - mu(!i), 1e-7)
  call within("generalized residual", rg(!i), yp(!i) - mu(!i), 1e-7)
  call within("standardized residual", rs(!i), (yp(!i) - mu(!i)) / @sqrt(mu(!i)), 1e-7)
  call within("RESID", resid(!i), yp(!i) - mu(!i), 1e-7)
next

' Parameters given as series read as their values observation by
' observation: constant series reproduce the numbers of cases 3 (logit with
' ten trials), 9 (negative binomial) and 11 (power mean), and the power
' link with the series 0 is the log link of case 2.
series ten = 10
series k = 0.5
series p15 = 1.5
series p0 = 0
equation e.glm(family=binomial, n=ten, nodf, c=1e-12) yb c x1 x2
equation e2.glm(family=negbin, fparam=k, covinfo=expected, nodf, c=1e-12) ynb c x1 x2
equation e3.glm(family=pmean, fparam=p15, covinfo=expected, c=1e-12) yp c x1 x2
equation e4.glm(family=poisson, link=power, lparam=p0, nodf, c=1e-12) yp c x1 x2
for !j = 1 to 3
  call within("trials series coef", e.@coefs(!j), ref_coef3_{!j}, 1e-7)
  call within("trials series s.e.", e.@stderrs(!j), ref_se3_{!j}, 1e-7)
  call within("negbin series coef", e2.@coefs(!j), ref_coef9_{!j}, 1e-7)
  call within("negbin series s.e.", e2.@stderrs(!j), ref_se9_{!j}, 1e-7)
  call within("power mean series coef", e3.@coefs(!j), ref_coef11_{!j}, 1e-7)
  call within("power link series coef", e4.@coefs(!j), ref_coef2_{!j}, 1e-7)
next
call within("trials series deviance", e.@deviance, ref_dev3, 1e-8)

' Start values: from zero, or from a fraction of the IRLS start.
for %s 0 0.5
  equation e.glm(family=poisson, s={%s}, nodf, c=1e-12) yp c x1 x2
  for !j = 1 to 3
    call within("start " + %s, e.@coefs(!j), ref_coef2_{!j}, 1e-7)
  next
next
