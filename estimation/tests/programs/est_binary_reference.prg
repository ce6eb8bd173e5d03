' Logit, probit and extreme value fits against the reference fits of
' make_discrete_references.py: coefficients, standard errors from the
' Hessian and from the QML sandwich (H), the log likelihood, the McFadden
' R-squared under @R2, and the likelihood-ratio test against the constant
' only fit, whose probability with two restrictions is exp(-LR / 2).
include ../../../lang/tests/programs/_fn_checks
include _discrete_reference

for !c = 1 to 3
  %m = ref_command{!c}
  %d = ref_dep{!c}
  %o = ref_options{!c}
  equation e.{%m}({%o}c=1e-12) {%d} c x1 x2
  equation q.{%m}({%o}h, c=1e-12) {%d} c x1 x2
  for !j = 1 to 3
    call within(%m + " coef " + @str(!j), e.@coefs(!j), ref_coef{!c}_{!j}, 1e-7)
    call within(%m + " s.e. " + @str(!j), e.@stderrs(!j), ref_se{!c}_{!j}, 1e-6)
    call within(%m + " QML s.e. " + @str(!j), q.@stderrs(!j), ref_qse{!c}_{!j}, 1e-6)
  next
  call within(%m + " logl", e.@logl, ref_logl{!c}, 1e-8)
  call within(%m + " McFadden", e.@r2, 1 - ref_logl{!c} / ref_l0{!c}, 1e-9)
  !lr = 2 * (ref_logl{!c} - ref_l0{!c})
  call within(%m + " LR", e.@lrstat, !lr, 1e-7)
  call within(%m + " LR prob", e.@lrprob, exp(-!lr / 2), 1e-8)
  call within(%m + " AIC", e.@aic, (6 - 2 * ref_logl{!c}) / 40, 1e-9)
  call within(%m + " observations", e.@regobs, 40, 0)
  delete e q
next
