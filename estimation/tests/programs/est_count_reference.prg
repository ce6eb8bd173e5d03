' Poisson and negative binomial count fits against the reference fits of
' make_discrete_references.py (the negative binomial from the mixture
' density with a numeric Hessian): coefficients with the shape last,
' standard errors, the QML sandwich of the Poisson fit, the log likelihood,
' the likelihood-ratio test against the constant mean, the count model's
' own R-squared kept in place of a pseudo R-squared, and the exponential
' and normal quasi-likelihood fits with their sandwich covariances.
include ../../../lang/tests/programs/_fn_checks
include _discrete_reference

for !c = 4 to 5
  %d = ref_dep{!c}
  %o = ref_options{!c}
  equation e.count({%o}c=1e-12) {%d} c x1 x2
  !k = 3 + (!c = 5)
  call within(%d + " coefficients", e.@ncoef, !k, 0)
  for !j = 1 to !k
    call within(%d + " coef " + @str(!j), e.@coefs(!j), ref_coef{!c}_{!j}, 1e-6)
    call within(%d + " s.e. " + @str(!j), e.@stderrs(!j), ref_se{!c}_{!j}, 1e-5)
  next
  call within(%d + " logl", e.@logl, ref_logl{!c}, 1e-8)
  !lr = 2 * (ref_logl{!c} - ref_l0{!c})
  call within(%d + " LR", e.@lrstat, !lr, 1e-6)
  ' R-squared of the fitted means: 1 - SSR / TSS.
  call within(%d + " R-squared", e.@r2, 1 - e.@ssr / (@var({%d}) * 40), 1e-9)
  delete e
next
' The exponential and normal QML variants take the sandwich unasked.
for !c = 13 to 14
  %o = ref_options{!c}
  equation e.count({%o}c=1e-12) yp c x1 x2
  for !j = 1 to 3
    call within(%o + " coef " + @str(!j), e.@coefs(!j), ref_coef{!c}_{!j}, 1e-6)
    call within(%o + " QML s.e. " + @str(!j), e.@stderrs(!j), ref_se{!c}_{!j}, 1e-6)
  next
  delete e
next
equation q.count(h, c=1e-12) yp c x1 x2
for !j = 1 to 3
  call within("Poisson QML s.e. " + @str(!j), q.@stderrs(!j), ref_qse4_{!j}, 1e-6)
next
