' Iterative least squares stops at its minimum to the digits it prints, also
' where the stopping rule's tolerance or the start would have it stop early:
' the closing check finishes ARMA by least squares (Marquardt steps on J'J)
' with Newton steps on the sum's own curvature. LakeHuron's ARMA(1,1) with
' MA innovations started at zero (ls(z)) matches R's conditional sum of
' squares (make_arma_css_reference.R) at the default tolerance and at
' c=0.01; with backcast innovations the default and c=0.01 fits match the
' fit at c=1e-12 to the digits printed. Nonlinear least squares (NIST's
' Misra1a and Thurber, from their far starts) and nonlinear two-stage least
' squares hold their minima at c=0.01 too.
include ../../../lang/tests/programs/_fn_checks
include _arma_css_reference
include _nist_check
include _nist_misra1a
include _nist_thurber

pageselect huron
for %c 0.0001 0.01
  equation ez.ls(z, c={%c}) lh c ar(1) ma(1)
  call within("ls(z) c=" + %c + " C", ez.@coefs(1), ref_css_c, 1e-8)
  ' R's optimiser stops about 4e-7 short of the minimum in MA(1), above the
  ' sum reached here: the estimates agree to the six decimals printed, and
  ' the sum is no higher than R's.
  call within("ls(z) c=" + %c + " AR(1)", ez.@coefs(2), ref_css_ar, 2e-6)
  call within("ls(z) c=" + %c + " MA(1)", ez.@coefs(3), ref_css_ma, 2e-6)
  call within("ls(z) c=" + %c + " SSR", ez.@ssr, ref_css_ssr, 1e-9)
  if ez.@ssr > ref_css_ssr then
    call fail("ls(z) c=" + %c + ": the sum " + @str(ez.@ssr, "g17") + " is above R's minimum")
  endif
next
equation etight.ls(c=1e-12) lh c ar(1) ma(1)
for %c 0.0001 0.01
  equation eb.ls(c={%c}) lh c ar(1) ma(1)
  for !i = 1 to 3
    call within("backcast c=" + %c + " coef " + @str(!i), eb.@coefs(!i), etight.@coefs(!i), 1e-7)
  next
  freeze(tb) eb.output
  if @instr(tb(6, 1), "Convergence achieved") = 0 then
    call fail("backcast c=" + %c + ": " + tb(6, 1))
  endif
  delete tb
next

call nist_fit_with("misra1a", 1, "c=0.01")
call nist_fit_with("thurber", 1, "c=0.01")
call nist_report

pageselect misra1a
c(1) = 500
c(2) = 0.0001
equation et.tsls(c=1e-12) y = c(1) * (1 - exp(-c(2) * x)) @ c x x^2
vector tight = et.@coefs
c(1) = 500
c(2) = 0.0001
equation el.tsls(c=0.01) y = c(1) * (1 - exp(-c(2) * x)) @ c x x^2
for !i = 1 to 2
  call within("nonlinear tsls c=0.01 coef " + @str(!i), el.@coefs(!i), tight(!i), 1e-7)
next
