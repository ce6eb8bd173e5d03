' Explicit equations forecast like their list forms: the model with Y(-1)
' and the LOG(Y) model written with C(1), C(2), ... give the forecasts and
' standard errors of make_forecast_reference.R, at the estimates even when
' the coefficient vector has changed since, which keeps its values.
include ../../../lang/tests/programs/_fn_checks
include _ls_small
include _forecast_reference

smpl 2 20
equation eqx.ls y = c(1) + c(2) * y(-1) + c(3) * x1
c(2) = 100
smpl 21 25
eqx.forecast yx yxse
smpl 1 25
call within("c(2) after the forecast", c(2), 100, 0)
for !h = 1 to 5
  call within("yx(" + @str(20 + !h) + ")", yx(20 + !h), ref_dyn(!h), 1e-10)
  call within("yxse(" + @str(20 + !h) + ")", yxse(20 + !h), ref_dyn_se(!h), 1e-8)
next

series ypos = y + 20
smpl 1 20
equation eql.ls log(ypos) = c(1) + c(2) * x1
smpl 1 25
eql.fit yl ylse
for !i = 1 to 25
  call within("yl(" + @str(!i) + ")", yl(!i), ref_log_fit(!i), 1e-9)
  call within("ylse(" + @str(!i) + ")", ylse(!i), ref_log_se(!i), 1e-7)
next
