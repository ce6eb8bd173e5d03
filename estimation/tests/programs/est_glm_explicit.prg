' A GLM written as an explicit equation linear in its coefficients
' estimates as its list form: every family of the reference fits
' (make_glm_references.py), the residuals, and a right side with a part no
' coefficient multiplies, which enters the index as an offset would.
include ../../../lang/tests/programs/_fn_checks
include _glm_reference

' A coefficient's value before the estimation narrows no sample.
c(1) = na
for !c = 1 to ref_cases
  %o = ref_options{!c}
  %d = ref_dep{!c}
  %n = ref_name{!c}
  equation e.glm({%o}, c=1e-12) {%d} = c(1) + c(2) * x1 + c(3) * x2
  for !j = 1 to 3
    call within(%n + " coef " + @str(!j), e.@coefs(!j), ref_coef{!c}_{!j}, 1e-7)
    call within(%n + " s.e. " + @str(!j), e.@stderrs(!j), ref_se{!c}_{!j}, 1e-7)
  next
  call within(%n + " deviance", e.@deviance, ref_dev{!c}, 1e-8)
  call within(%n + " Pearson", e.@pearsonssr, ref_pearson{!c}, 1e-8)
  call within(%n + " dispersion", e.@dispersion, ref_disp{!c}, 1e-8)
  if ref_quasi{!c} = 1 then
    call within(%n + " quasi-LR", e.@qlrstat, ref_lr{!c}, 1e-7)
  else
    call within(%n + " LR", e.@lrstat, ref_lr{!c}, 1e-7)
  endif
  call within(%n + " observations", e.@regobs, 30, 0)
  delete e
next

' The three residual kinds of the two forms agree.
equation el.glm(family=gamma) yg c x1 x2
equation ee.glm(family=gamma) yg = c(1) + c(2) * x1 + c(3) * x2
el.makeresid(o) rl
ee.makeresid(o) re
el.makeresid(g) gl
ee.makeresid(g) ge
el.makeresid(s) sl
ee.makeresid(s) se
call within("ordinary residuals", @max(@abs(rl - re)), 0, 1e-9)
call within("generalized residuals", @max(@abs(gl - ge)), 0, 1e-9)
call within("standardized residuals", @max(@abs(sl - se)), 0, 1e-9)

' A term without a coefficient, and coefficients in another order and
' vector, give the fit with that term as the offset.
equation eo.glm(family=poisson, offset=x2 / 2, c=1e-12) yp c x1
coef(2) b
equation ef.glm(family=poisson, c=1e-12) yp = b(2) * x1 + x2 / 2 + b(1)
call within("offset form coef 1", ef.@coefs(1), eo.@coefs(2), 1e-8)
call within("offset form coef 2", ef.@coefs(2), eo.@coefs(1), 1e-8)
call within("offset form s.e.", ef.@stderrs(1), eo.@stderrs(2), 1e-8)
call within("offset form deviance", ef.@deviance, eo.@deviance, 1e-8)
call within("offset form LR", ef.@lrstat, eo.@lrstat, 1e-8)

' Weights, frequency weights, a trials series, a lag and a sample apply to
' both forms alike.
series v = 1 + x2
series fq = 1 + (x1 > 0)
series tr = 10 + (x2 > 1)
smpl 3 28
equation wl.glm(family=binomial, n=tr, w=v, fwgt=fq, cov=sandwich) yb c x1 x2(-1)
equation we.glm(family=binomial, n=tr, w=v, fwgt=fq, cov=sandwich) yb = c(1) + c(2) * x1 + c(3) * x2(-1)
call within("weighted coefs", @max(@abs(wl.@coefs - we.@coefs)), 0, 1e-10)
call within("weighted s.e.", @max(@abs(wl.@stderrs - we.@stderrs)), 0, 1e-10)
call within("weighted observations", we.@regobs, @sum(fq), 0)
call within("more than the sample's rows", @sum(fq) > 26, 1, 0)
call within("weighted quasi-LR", we.@qlrstat, wl.@qlrstat, 1e-9)
