' COINT of an estimated equation: Engle-Granger and Phillips-Ouliaris on
' the equation's own residuals with its own deterministic terms, its
' stochastic regressors counted as the series of the p-values; Hansen's
' instability test and Park's added-variables test of a cointegrating
' regression.
' References: the tau statistics and MacKinnon p-values of statsmodels
' 0.13 (adfuller on the residuals with fixed lags, coint; written by
' ../data/check_coint_statsmodels.py) for x1 on x2 (independent random
' walks of the simulated data); the p-values within 0.02 of them (the
' surfaces differ: statsmodels reads MacKinnon's asymptotic one, ours the
' finite-sample response surface at T = 99).
' Hansen's Lc and Park's chi-square against make_cointreg_reference.R.
' The group view and the equation view give the same numbers.
include ../../../lang/tests/programs/_fn_checks
include ../../../data/tests/programs/_view_checks
include _cointreg_reference
smpl 1 100

' The row of the dependent in a test table.
subroutine rowof(table t, string %name, scalar found)
  found = 0
  for !r = 1 to 40
    if found = 0 and @trim(t(!r, 1)) = %name then
      found = !r
    endif
  next
endsub

scalar sm_tau_c_0 = -5.64062957722
scalar smw_tau_c_0 = -2.91331954695
scalar smw_p_c_0 = 0.132273249579
scalar smw_tau_c_1 = -2.49067686679
scalar smw_p_c_1 = 0.283196222662
scalar smw_tau_c_2 = -2.37062828367
scalar smw_p_c_2 = 0.338889258304
scalar smw_tau_ct_0 = -3.26406262803
scalar smw_p_ct_0 = 0.163558521685
scalar smw_tau_ct_1 = -2.81486565938
scalar smw_p_ct_1 = 0.35095240239
scalar smw_tau_ct_2 = -2.90769057215
scalar smw_p_ct_2 = 0.305602143745

scalar at = 0
equation ew.ls x1 x2 c
equation ewt.ls x1 x2 c @trend
for %e ew ewt
  %t = "c"
  if %e = "ewt" then
    %t = "ct"
  endif
  for !l = 0 to 2
    freeze(tt) {%e}.coint(method=eg, lag={!l})
    call rowof(tt, "X1", at)
    call within(%e + " tau, lag " + @str(!l), @val(tt(at, 2)), smw_tau_{%t}_{!l}, 1e-6)
    call within(%e + " p-value, lag " + @str(!l), @abs(@val(tt(at, 3)) - smw_p_{%t}_{!l}) < 0.02, 1, 0)
    delete tt
  next
next
' The cointegrated equation: y on x1, x2 and C.
equation e1.ls y x1 x2 c
freeze(tt) e1.coint
call rowof(tt, "Y", at)
call within("default lag choice runs", @isna(@val(tt(at, 2))), 0, 0)
delete tt
freeze(tt) e1.coint(method=eg, lag=0)
call rowof(tt, "Y", at)
call within("y tau, lag 0", @val(tt(at, 2)), sm_tau_c_0, 1e-6)
delete tt

' The group view and the equation view, one implementation: the same
' statistics and p-values for the same dependent, methods and trends.
group g y x1 x2
equation e2.ls y x1 x2 c @trend
%opts1 = "method=eg, lag=1"
%opts2 = "method=eg, info=aic, maxlag=8"
%opts3 = "method=po, bw=4"
for !o = 1 to 3
  for %e e1 e2
    %trend = "const"
    if %e = "e2" then
      %trend = "linear"
    endif
    freeze(tg) g.coint({%opts{!o}}, trend={%trend})
    freeze(te) {%e}.coint({%opts{!o}})
    scalar rg = 0
    scalar re = 0
    call rowof(tg, "Y", rg)
    call rowof(te, "Y", re)
    for !c = 2 to 5
      call within(%opts{!o} + " " + %trend + " column " + @str(!c), @val(te(re, !c)), @val(tg(rg, !c)), 1e-12)
    next
    delete tg te
  next
next

' Hansen's Lc and Park's test of the FMOLS fit.
equation ef.cointreg(kern=bart, bw=5) y x1 x2
freeze(th) ef.coint(method=hansen)
call rowof(th, "Lc statistic", at)
call within("Lc (six decimals shown)", @val(th(at + 2, 1)), ref_lc1, 2e-6 / ref_lc1)
call within("stochastic trends", @val(th(at + 2, 2)), 2, 0)
call within("Lc probability in (0, 1)", @val(th(at + 2, 4)) > 0 and @val(th(at + 2, 4)) < 1, 1, 0)
freeze(tp) ef.coint(method=park)
' Both tables give the sample as the equation does, adjusted for the row
' the differences cost.
freeze(tef) ef.output
call celltext(tef, 4, 1, "Sample (adjusted): 2 100")
call celltext(th, 3, 1, "Sample (adjusted): 2 100")
call celltext(th, 4, 1, "Included observations: 99 after adjustments")
call celltext(tp, 3, 1, "Sample (adjusted): 2 100")
call rowof(tp, "Chi-square", at)
call within("Park chi-square", @val(tp(at, 2)), ref_park1, 1e-6)
call within("Park probability (four decimals shown)", @val(tp(at, 4)), ref_parkp1, 5e-5 / ref_parkp1)
' The test leaves the estimates and RESID as they were.
call within("RESID kept", resid(50), y(50) - (ef.@coefs(1) * x1(50) + ef.@coefs(2) * x2(50) + ef.@coefs(3)), 1e-10)
' SHOW and PRINT of the views run without windows.
show ef.coint(method=hansen)
print ef.coint(method=park)
show e1.coint(method=po, bw=4)
