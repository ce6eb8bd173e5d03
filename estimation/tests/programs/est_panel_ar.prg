' Panel least squares with AR error terms, pooled and with cross-section
' fixed effects, against Gauss-Newton on the dense AR-filtered model with
' firm dummies (and, for AR(1), the sum of squares concentrated on rho);
' the AR roots, the convergence line, and the AR coefficients' sum.
include _panel_grunfeld
include _panel_ar_reference
include _panel_estimates_checks

subroutine armatch(string %eq, string %case, scalar k)
  for !ar_i = 1 to k
    %ar_b = "ref_ar_" + %case + "_b" + @str(!ar_i)
    %ar_s = "ref_ar_" + %case + "_se" + @str(!ar_i)
    call nearscalar(%eq + ".@coefs(" + @str(!ar_i) + ")", {%ar_b}, 1e-6)
    call nearscalar(%eq + ".@stderrs(" + @str(!ar_i) + ")", {%ar_s}, 1e-5)
  next
  %ar_r = "ref_ar_" + %case + "_ssr"
  call nearscalar(%eq + ".@ssr", {%ar_r}, 1e-8)
  %ar_r = "ref_ar_" + %case + "_n"
  call nearscalar(%eq + ".@regobs", {%ar_r}, 0)
endsub

equation p1.ls(c=1e-10) inv c value capital ar(1)
call armatch("p1", "p1", 4)

equation f1.ls(cx=f, c=1e-10) inv c value capital ar(1)
call armatch("f1", "f1", 4)
freeze(out1) f1.output
call outputhas("out1", "Cross-section fixed (dummy variables)")
call outputhas("out1", "Inverted AR Roots")
!found = 0
for !r = 1 to 12
  if @instr(out1(!r, 1), "Convergence achieved after ") = 1 then
    !found = 1
  endif
next
if !found = 0 then
  call fail("the AR estimate says it converged")
endif

equation f12.ls(cx=f, c=1e-10) inv c value capital ar(1) ar(2)
call armatch("f12", "f12", 5)

' The coefficients stand in C after the estimate.
call nearscalar("c(4)", ref_ar_f12_b4, 1e-6)

' The AR estimator has no random effects, and a failed estimate keeps the
' equation it replaces.
call fails("f12.ls(cx=r) inv c value capital ar(1)", "containing AR terms")
call nearscalar("f12.@coefs(5)", ref_ar_f12_b5, 1e-6)
