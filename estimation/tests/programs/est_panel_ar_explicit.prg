' Explicit panel equations with AR terms in their bracket estimate the
' models of make_panel_ar.py (pooled and with cross-section fixed effects),
' as the list form does; a coefficient entering nonlinearly (exp(c(3)) in
' place of the capital coefficient) gives log of the reference with the
' delta-method standard error; the residuals are the list form's
' innovations; the gradients sum to about zero at the estimates.
include _panel_grunfeld
include _panel_ar_reference
include _panel_estimates_checks

subroutine armatch(string %eq, string %case)
  for !ar_i = 1 to 4
    call nearscalar(%eq + ".@coefs(" + @str(!ar_i) + ")", ref_ar_{%case}_b{!ar_i}, 1e-6)
    call nearscalar(%eq + ".@stderrs(" + @str(!ar_i) + ")", ref_ar_{%case}_se{!ar_i}, 1e-5)
  next
  call nearscalar(%eq + ".@ssr", ref_ar_{%case}_ssr, 1e-8)
  call nearscalar(%eq + ".@regobs", ref_ar_{%case}_n, 0)
endsub

c = 0
equation p1.ls(c=1e-8) inv = c(1) + c(2)*value + c(3)*capital + [ar(1)=c(4)]
call armatch("p1", "p1")
freeze(tp) p1.output
%label = tp(16, 1)
call text("""" + %label + """", "C(4)")

c = 0
equation f1.ls(cx=f, c=1e-8) inv = c(1) + c(2)*value + c(3)*capital + [ar(1)=c(4)]
call armatch("f1", "f1")
call within("coefficients kept", @rows(f1.@coefs), 4, 0)
f1.makeresids re
equation l1.ls(cx=f, c=1e-8) inv c value capital ar(1)
l1.makeresids rl
call within("residuals of the explicit form", @max(@abs(re - rl)), 0, 1e-4)
call within("residual count", @obs(re), ref_ar_f1_n, 0)
f1.makegrads(n=gf) gf_1 gf_2 gf_3 gf_4
for !i = 1 to 4
  if @abs(@sum(gf_{!i})) > 1e-5 * @sum(@abs(gf_{!i})) then
    call fail("gradient " + @str(!i) + " sums to " + @str(@sum(gf_{!i})))
  endif
next

c = 0
equation e1.ls(c=1e-8) inv = c(1) + c(2)*value + exp(c(3))*capital + [ar(1)=c(4)]
call nearscalar("e1.@coefs(3)", log(ref_ar_p1_b3), 1e-6)
call nearscalar("e1.@stderrs(3)", ref_ar_p1_se3 / ref_ar_p1_b3, 1e-4)
call nearscalar("e1.@coefs(4)", ref_ar_p1_b4, 1e-6)
call nearscalar("e1.@ssr", ref_ar_p1_ssr, 1e-8)
