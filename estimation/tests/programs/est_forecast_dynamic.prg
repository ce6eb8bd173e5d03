' Standard errors of dynamic forecasts and forecasts of a transformed
' dependent, against make_forecast_reference.R: with Y(-1) the errors
' accumulate through the lagged coefficient, also when the lag is written as
' a series formula, NOCOEF leaves the innovation part alone (a closed
' form), LOG(Y) and D(Y) forecast the level of Y.
include ../../../lang/tests/programs/_fn_checks
include _ls_small
include _forecast_reference

smpl 2 20
equation eq2.ls y c y(-1) x1
smpl 21 25
eq2.forecast ydyn ydse
eq2.forecast(nocoef) yinn yinnse
smpl 1 25
!rho = eq2.@coefs(2)
!s = eq2.@se
!sum = 0
for !h = 1 to 5
  call within("ydyn(" + @str(20 + !h) + ")", ydyn(20 + !h), ref_dyn(!h), 1e-10)
  call within("ydse(" + @str(20 + !h) + ")", ydse(20 + !h), ref_dyn_se(!h), 1e-8)
  ' Innovations only: s^2 (1 + rho^2 + ... + rho^(2(h-1))).
  !sum = !sum + !rho ^ (2 * (!h - 1))
  call within("yinnse(" + @str(20 + !h) + ")", yinnse(20 + !h), !s * @sqrt(!sum), 1e-8)
  call within("yinn(" + @str(20 + !h) + ")", yinn(20 + !h), ydyn(20 + !h), 0)
next
' Two lags: the innovation weights follow psi(h) = b1 psi(h-1) + b2 psi(h-2).
smpl 3 20
equation eq22.ls y c y(-1) y(-2) x1
smpl 21 25
eq22.forecast(nocoef) y22 y22se
smpl 1 25
!b1 = eq22.@coefs(2)
!b2 = eq22.@coefs(3)
!p2 = 0
!p1 = 1
!sum = 1
call within("y22se(21)", y22se(21), eq22.@se, 1e-10)
!f1 = y(20)
!f2 = y(19)
for !t = 21 to 25
  !f = eq22.@coefs(1) + !b1 * !f1 + !b2 * !f2 + eq22.@coefs(4) * x1(!t)
  call within("y22(" + @str(!t) + ")", y22(!t), !f, 1e-10)
  !f2 = !f1
  !f1 = !f
next
for !h = 2 to 5
  !p = !b1 * !p1 + !b2 * !p2
  !sum = !sum + !p ^ 2
  !p2 = !p1
  !p1 = !p
  call within("y22se(" + @str(20 + !h) + ")", y22se(20 + !h), eq22.@se * @sqrt(!sum), 1e-8)
next

' The same model with the lag as a series formula, bare or lagged.
frml ylag = y(-1)
frml ysame = y
smpl 2 20
equation eqf.ls y c ylag x1
equation eqg.ls y c ysame(-1) x1
smpl 21 25
eqf.forecast yff yffse
eqg.forecast ygg
smpl 1 25
for !h = 1 to 5
  call within("yff(" + @str(20 + !h) + ")", yff(20 + !h), ref_dyn(!h), 1e-10)
  call within("yffse(" + @str(20 + !h) + ")", yffse(20 + !h), ref_dyn_se(!h), 1e-8)
  call within("ygg(" + @str(20 + !h) + ")", ygg(20 + !h), ref_dyn(!h), 1e-10)
next
' The static forecast's first step is the dynamic one.
smpl 21 25
eq2.fit ystat ystatse
smpl 1 25
call within("first step", ystatse(21), ydse(21), 1e-10)

' LOG of a series fits in the level of that series.
series ypos = y + 20
smpl 1 20
equation eqlog.ls log(ypos) c x1
smpl 1 25
eqlog.fit ylev ylevse
for !i = 1 to 25
  call within("ylev(" + @str(!i) + ")", ylev(!i), ref_log_fit(!i), 1e-9)
  call within("ylevse(" + @str(!i) + ")", ylevse(!i), ref_log_se(!i), 1e-7)
next

' Beyond the data the level is still found, and a lagged LOG feeds the
' dynamic forecast: the level's relative error follows the log's
' recursion, s^2 (1 + b^2 + ...) with b the lagged log's coefficient.
series yshort = ypos
smpl 21 25
yshort = na
smpl 1 20
equation eqshort.ls log(yshort) c x1
smpl 1 25
eqshort.fit yshortf
for !i = 21 to 25
  call within("yshortf(" + @str(!i) + ")", yshortf(!i), ref_log_fit(!i), 1e-9)
next
smpl 2 20
equation eqll.ls log(yshort) c log(yshort(-1)) x1
smpl 21 25
eqll.forecast(nocoef) yll yllse
smpl 1 25
!b = eqll.@coefs(2)
!sum = 0
!prev = yshort(20)
for !h = 1 to 5
  !t = 20 + !h
  !want = @exp(eqll.@coefs(1) + !b * @log(!prev) + eqll.@coefs(3) * x1(!t))
  call within("yll(" + @str(!t) + ")", yll(!t), !want, 1e-10)
  !prev = !want
  !sum = !sum + !b ^ (2 * (!h - 1))
  call within("yllse(" + @str(!t) + ")", yllse(!t), yll(!t) * eqll.@se * @sqrt(!sum), 1e-7)
next

' D(Y) forecast dynamically adds up the forecast changes from the last
' actual level, and so do their variances.
smpl 2 20
equation eqd.ls d(y) c x1
smpl 21 25
eqd.forecast yd ydse2
smpl 1 25
for !h = 1 to 5
  call within("yd(" + @str(20 + !h) + ")", yd(20 + !h), ref_d_fc(!h), 1e-9)
  call within("ydse2(" + @str(20 + !h) + ")", ydse2(20 + !h), ref_d_se(!h), 1e-7)
next
' Fitted statically, each change starts from the actual level before it.
smpl 21 25
eqd.fit ydfit
smpl 1 25
call within("static D(Y)", ydfit(23), y(22) + ref_d_fc(3) - ref_d_fc(2), 1e-9)
