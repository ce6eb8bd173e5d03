' COINTREG by FMOLS, CCR and DOLS against make_cointreg_reference.R, which
' writes the published formulas out in R (the long-run covariances summed
' from sandwich::kweights and checked there against sandwich::lrvar, DOLS
' by dynlm and its HAC covariance by sandwich::NeweyWest): coefficients,
' standard errors, the long-run variance, the sum of squared residuals and
' the observations, on a simulated system and on the quarterly macro data
' (log consumption on log GDP).
include ../../../lang/tests/programs/_fn_checks
include _cointreg_reference

for !c = 1 to ref_cases
  %o = ref_opts{!c}
  %s = ref_spec{!c}
  %d = ref_det{!c}
  %n = ref_name{!c}
  if %d <> "" then
    %s = %s + " @determ " + %d
  endif
  if %o = "" then
    equation e.cointreg {%s}
  else
    equation e.cointreg({%o}) {%s}
  endif
  call within(%n + " coefficients", e.@ncoef, ref_k{!c}, 0)
  for !j = 1 to ref_k{!c}
    call within(%n + " coef " + @str(!j), e.@coefs(!j), ref_b{!c}_{!j}, 1e-8)
    call within(%n + " s.e. " + @str(!j), e.@stderrs(!j), ref_se{!c}_{!j}, 1e-8)
  next
  call within(%n + " long-run variance", e.@lrvar, ref_lrv{!c}, 1e-8)
  call within(%n + " SSR", e.@ssr, ref_ssr{!c}, 1e-8)
  call within(%n + " observations", e.@regobs, ref_n{!c}, 0)
  delete e
next
