' Ordered probit, logit and extreme value fits of the values 1, 3 and 7
' against the reference fits of make_discrete_references.py: slopes, then
' the two limit points, their standard errors, the log likelihood, the
' pseudo R-squared under @R2 and the likelihood-ratio test against the
' category shares.
include ../../../lang/tests/programs/_fn_checks
include _discrete_reference

for !c = 10 to 12
  %o = ref_options{!c}
  equation e.ordered({%o}c=1e-12) yo x1 x2
  %n = "ordered " + %o
  call within(%n + " coefficients", e.@ncoef, 4, 0)
  for !j = 1 to 4
    call within(%n + " coef " + @str(!j), e.@coefs(!j), ref_coef{!c}_{!j}, 1e-6)
    call within(%n + " s.e. " + @str(!j), e.@stderrs(!j), ref_se{!c}_{!j}, 1e-5)
  next
  call within(%n + " logl", e.@logl, ref_logl{!c}, 1e-8)
  call within(%n + " pseudo R2", e.@r2, 1 - ref_logl{!c} / ref_l0{!c}, 1e-9)
  call within(%n + " LR", e.@lrstat, 2 * (ref_logl{!c} - ref_l0{!c}), 1e-7)
  delete e
next
