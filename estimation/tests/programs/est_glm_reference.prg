' GLM estimates every family of the reference fits (make_glm_references.py):
' coefficients, standard errors, deviance, Pearson statistic, dispersion and
' the likelihood-ratio statistic against the intercept-only fit, whose
' probability with two restrictions is exp(-LR / 2).
include ../../../lang/tests/programs/_fn_checks
include _glm_reference

for !c = 1 to ref_cases
  %o = ref_options{!c}
  %d = ref_dep{!c}
  %n = ref_name{!c}
  equation e.glm({%o}, c=1e-12) {%d} c x1 x2
  for !j = 1 to 3
    call within(%n + " coef " + @str(!j), e.@coefs(!j), ref_coef{!c}_{!j}, 1e-7)
    call within(%n + " s.e. " + @str(!j), e.@stderrs(!j), ref_se{!c}_{!j}, 1e-7)
  next
  call within(%n + " deviance", e.@deviance, ref_dev{!c}, 1e-8)
  call within(%n + " Pearson", e.@pearsonssr, ref_pearson{!c}, 1e-8)
  call within(%n + " dispersion", e.@dispersion, ref_disp{!c}, 1e-8)
  if ref_quasi{!c} = 1 then
    call within(%n + " quasi-LR", e.@qlrstat, ref_lr{!c}, 1e-7)
    call within(%n + " quasi-LR prob", e.@qlrprob, exp(-ref_lr{!c} / 2), 1e-7)
  else
    call within(%n + " LR", e.@lrstat, ref_lr{!c}, 1e-7)
    call within(%n + " LR prob", e.@lrprob, exp(-ref_lr{!c} / 2), 1e-7)
  endif
  call within(%n + " observations", e.@regobs, 30, 0)
  delete e
next
