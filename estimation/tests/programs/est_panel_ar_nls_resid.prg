' The residuals of AR and explicit panel estimates: their squares sum to
' the estimate's SSR, the views give the same values as RESID, and with
' fixed effects each group's residuals sum to zero (the normal equation of
' its effect); explicit residuals under cross-section weights are the
' linear equation's.
include _panel_grunfeld
include _panel_estimates_checks

subroutine residmatch(string %eq, string %r)
  call nearscalar("@sumsq(" + %r + ")", {%eq}.@ssr, 1e-9 * {%eq}.@ssr)
  call nearscalar("@obs(" + %r + ")", {%eq}.@regobs, 0)
  %rm_v = %r + "_view"
  {%eq}.makeresids {%rm_v}
  call nearscalar("@sumsq(" + %rm_v + " - " + %r + ")", 0, 1e-18 * {%eq}.@ssr)
endsub

subroutine groupsums(string %r, string %key, scalar n)
  for !gs_i = 1 to n
    smpl if {%key} = !gs_i
    call nearscalar("@sum(" + %r + ")", 0, 1e-5)
  next
  smpl @all
endsub

equation p1.ls(c=1e-10) inv c value capital ar(1)
series r_p1 = resid
call residmatch("p1", "r_p1")
' The first year of each firm is the AR filter's presample.
call nearscalar("@obs(r_p1)", 190, 0)

equation f1.ls(cx=f, c=1e-10) inv c value capital ar(1)
series r_f1 = resid
call residmatch("f1", "r_f1")
call groupsums("r_f1", "firm", 10)

equation f12.ls(cx=f, c=1e-10) inv c value capital ar(1) ar(2)
series r_f12 = resid
call residmatch("f12", "r_f12")
call groupsums("r_f12", "firm", 10)

c = 0
c(2) = 0.05
c(3) = 1
equation n1.ls(cx=f, c=1e-10) inv = c(1) + c(2)*(value + c(3)*capital)
series r_n1 = resid
call residmatch("n1", "r_n1")
call groupsums("r_n1", "firm", 10)

c(2) = 0.05
c(3) = 1
equation n2.ls(cx=f, per=f, c=1e-10) inv = c(1) + c(2)*(value + c(3)*capital)
series r_n2 = resid
call residmatch("n2", "r_n2")
call groupsums("r_n2", "firm", 10)
series period = year - 1934
call groupsums("r_n2", "period", 20)

c = 0
c(1) = -20
c(2) = 0.03
c(3) = 1.1
c(4) = 0.2
equation n3.ls(c=1e-10) inv = c(1) + c(2)*value^c(3) + c(4)*capital
series r_n3 = resid
call residmatch("n3", "r_n3")

' Cross-section weights: the explicit fit is the linear one, so are its
' ordinary and standardised residuals.
equation w0.ls(cx=f, wgt=cxdiag) inv c value capital
w0.makeresids r_w0
w0.makeresids(s) s_w0
c(2) = 0.05
c(3) = 1
equation w1.ls(cx=f, wgt=cxdiag, c=1e-10) inv = c(1) + c(2)*(value + c(3)*capital)
w1.makeresids r_w1
w1.makeresids(s) s_w1
call nearscalar("@sumsq(r_w1 - r_w0)", 0, 1e-10)
call nearscalar("@sumsq(s_w1 - s_w0)", 0, 1e-14)
