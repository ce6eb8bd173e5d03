' A cointegrating regression of each estimator goes through a workfile file
' estimated: coefficients, covariance, the long-run variance, the command,
' the output table, and what reads the long-run results record (the DOLS
' residuals with their difference terms, the forecast) come back the same.
include _eq_saved_checks
include _cointreg_reference
smpl 1 100
equation e1.cointreg(method=ccr, kern=quadspec, bw=2.5) y x1 x2 @determ @trend
equation e2.cointreg(method=dols, lag=1, lead=2, cov=hac, bw=4) y x1 x2
equation e3.cointreg(trend=linear, lrlag=1) y x1 x2
%members = "@lrvar @ssr @regobs @r2 @se"
for %e e1 e2 e3
  call keepeq(%e, %members)
  {%e}.makeresid {%e}_r
  {%e}.forecast {%e}_f
next
wfsave cointreg_saved.wf1
wfclose
wfopen cointreg_saved.wf1
for %e e1 e2 e3
  call sameeq(%e, %members)
  {%e}.makeresid {%e}_r2
  {%e}.forecast {%e}_f2
  if @max(@abs({%e}_r2 - {%e}_r)) <> 0 or @max(@abs({%e}_f2 - {%e}_f)) <> 0 then
    seterr %e + ": residuals or forecast changed by the file"
  endif
next
' The DOLS residuals hold the difference terms: they equal the RESID
' series the estimation left, not y less the cointegrating terms.
smpl 1 100
e2.cointreg(method=dols, lag=1, lead=2, cov=hac, bw=4) y x1 x2
series gap = resid - e2_r
if @max(@abs(gap)) > 1e-12 then
  seterr "the DOLS residuals of MAKERESID differ from RESID"
endif
