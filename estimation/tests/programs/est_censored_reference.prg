' Censored and truncated regressions against the reference fits of
' make_discrete_references.py (Marquardt with numeric derivatives of the
' likelihood): normal censored at zero, logistic censored at 0 and 2,
' extreme value censored at 1.5 from above, and normal truncated at zero,
' which drops the observations on the limit. The scale is the last
' coefficient; the sum of squared residuals about the expected values
' checks the partial moments of each distribution.
include ../../../lang/tests/programs/_fn_checks
include _discrete_reference

for !c = 6 to 9
  %d = ref_dep{!c}
  %o = ref_options{!c}
  equation e.censored({%o}c=1e-12) {%d} c x1 x2
  %n = %d + " " + %o
  call within(%n + " coefficients", e.@ncoef, 4, 0)
  for !j = 1 to 4
    call within(%n + " coef " + @str(!j), e.@coefs(!j), ref_coef{!c}_{!j}, 1e-6)
    call within(%n + " s.e. " + @str(!j), e.@stderrs(!j), ref_se{!c}_{!j}, 1e-5)
  next
  call within(%n + " logl", e.@logl, ref_logl{!c}, 1e-8)
  call within(%n + " observations", e.@regobs, ref_obs{!c}, 0)
  call within(%n + " SSR", e.@ssr, ref_ssr{!c}, 1e-7)
  call within(%n + " AIC", e.@aic, (8 - 2 * ref_logl{!c}) / ref_obs{!c}, 1e-9)
  delete e
next
' TOBIT is the censored normal model.
equation t.tobit(c=1e-12) yc c x1 x2
call within("tobit", t.@coefs(4), ref_coef6_4, 1e-6)
