' FIT and FORECAST of least squares: the static forecasts and their
' standard errors match R's predict.lm (make_forecast_reference.R), values
' outside the sample are kept, FORECAST of a model with Y(-1) feeds its own
' forecasts forward, and FORECAST typed alone runs on the default equation.
include ../../../lang/tests/programs/_fn_checks
include _ls_small
include _forecast_reference

smpl 1 20
equation eq1.ls y c x1 x2
smpl 1 25
eq1.fit yf yse
for !i = 1 to 25
  call within("yf(" + @str(!i) + ")", yf(!i), ref_fit(!i), 1e-10)
  call within("yse(" + @str(!i) + ")", yse(!i), ref_fit_se(!i), 1e-10)
next

'' With actual values the procedure's view evaluates the forecast.
freeze(tab_ev) eq1.fit yf2
if @len(tab_ev(6, 1)) <> @len("Root Mean Squared Error") or tab_ev(6, 1) <> "Root Mean Squared Error" then
  seterr "row 6 of the evaluation is [" + tab_ev(6, 1) + "]"
endif
series sq = (y - yf) ^ 2
call within("RMSE", @val(tab_ev(6, 2)), @sqrt(@mean(sq)), 1e-6)
series ab = @abs(y - yf)
call within("MAE", @val(tab_ev(7, 2)), @mean(ab), 1e-6)

' Without lagged dependents the dynamic forecast is the static one.
eq1.forecast ydf
for !i = 1 to 25
  call within("ydf(" + @str(!i) + ")", ydf(!i), yf(!i), 1e-12)
next

' An existing series is overwritten over the sample only.
series kept = -1
smpl 21 25
eq1.fit kept
smpl 1 25
call within("kept(20)", kept(20), -1, 0)
call within("kept(21)", kept(21), ref_fit(21), 1e-10)

' From observation 21 on, Y(-1) is the previous forecast.
smpl 2 20
equation eq2.ls y c y(-1) x1
smpl 21 25
eq2.forecast ydyn
eq2.fit ystat
smpl 1 25
for !i = 1 to 5
  call within("ydyn(" + @str(20 + !i) + ")", ydyn(20 + !i), ref_dyn(!i), 1e-10)
next
' The first step uses the actual Y(20) in both; the second differs.
call within("first step", ydyn(21), ystat(21), 1e-12)
if @abs(ydyn(22) - ystat(22)) < 1e-6 then
  seterr "the dynamic forecast used the actual lagged Y"
endif

' A sample that leaves observation 23 out takes its actual Y: the dynamic
' forecast starts again from it at 24.
smpl 21 22 24 25
eq2.forecast ysplit
smpl 1 25
call within("ysplit(22)", ysplit(22), ydyn(22), 1e-12)
call within("ysplit(24)", ysplit(24), ystat(24), 1e-12)

' Where Y(-1) is missing the evaluation narrows the forecast sample.
freeze(tab_adj) eq2.fit yadj
if tab_adj(4, 1) <> "Adjusted sample: 2 25" or tab_adj(5, 1) <> "Included observations: 24" then
  seterr "the adjusted rows are [" + tab_adj(4, 1) + "] and [" + tab_adj(5, 1) + "]"
endif

' An NA regressor stops the dynamic forecast from there on.
series x1na = x1
x1na(23) = na
smpl 2 20
equation eq3.ls y c y(-1) x1na
smpl 21 25
forecast ygap
smpl 1 25
call within("ygap(22)", ygap(22), ref_dyn(2), 1e-10)
for !i = 23 to 25
  if ygap(!i) <> na then
    seterr "ygap(" + @str(!i) + ") should be NA"
  endif
next
