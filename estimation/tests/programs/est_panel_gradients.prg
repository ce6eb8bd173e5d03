' The gradient views of panel equations: each observation's contribution
' is -2 e x with both swept of the fixed effects (x with the overall mean
' added back), checked against that closed form; at the estimates of
' linear, AR and explicit equations the contributions sum to about zero;
' GMM equations refuse.
include ../../../lang/tests/programs/_fn_checks
include _panel_grunfeld

subroutine sumsnearzero(string %eq)
  {%eq}.makegrads(n=gg_{%eq}) gr_{%eq}_1 gr_{%eq}_2 gr_{%eq}_3
  for !gz_i = 1 to 3
    %gz_s = "gr_" + %eq + "_" + @str(!gz_i)
    !gz_scale = @sum(@abs({%gz_s}))
    if @abs(@sum({%gz_s})) > 1e-6 * !gz_scale then
      call fail(%gz_s + " sums to " + @str(@sum({%gz_s})) + " at the estimates")
    endif
  next
endsub

equation f1.ls(cx=f) inv c value capital
call sumsnearzero("f1")
' -2 e (x - firm mean + overall mean) at an observation of the third firm.
scalar overall = @mean(value)
smpl if firm = 3
scalar firmmean = @mean(value)
smpl @all
call within("the gradient at obs 45", gr_f1_2(45), -2 * resid(45) * (value(45) - firmmean + overall), 1e-8)
if @isobject("gg_f1") = 0 then
  call fail("the option N= names the group")
endif
freeze(gt) f1.grads
call within("the table's sum for VALUE, to its three digits", @val(gt(10, 2)), @sum(gr_f1_2), 1e-2)

equation a1.ls(cx=f, c=1e-10) inv c value capital ar(1)
call sumsnearzero("a1")

c = 0
c(2) = 0.05
c(3) = 1
equation n1.ls(cx=f, c=1e-10) inv = c(1) + c(2)*(value + c(3)*capital)
call sumsnearzero("n1")

' Two-stage equations: the derivatives projected on the instruments (the
' weighting kept with the estimates) sum to zero at the estimates, and the
' contributions are not all zero.
equation t1.tsls(cx=f, c=1e-10) inv c value capital @ c value(-1) capital(-1)
call sumsnearzero("t1")
call within("the projected VALUE contributions are not zero", @sumsq(gr_t1_2) > 1, 1, 0)
equation t2.tsls(cx=f, c=1e-10) inv c value capital ar(1) @ c value(-1) capital(-1)
call sumsnearzero("t2")
call within("the projected CAPITAL contributions are not zero", @sumsq(gr_t2_3) > 1, 1, 0)

equation gm.gmm(cx=f) inv c value @ c value capital
call fails("gm.grads", "(GMM equation)")
