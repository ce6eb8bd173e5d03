' The augmented Dickey-Fuller test on a random walk: with a fixed lag its
' statistic, observations and lag equal those of the test equation
' estimated directly; SAVE= stores them; the automatic lag is one of the
' searched range and the table carries the test's lines.
include _independence_checks
wfcreate u 200
rndseed 12345
series e = nrnd
series x = 0
smpl 2 200
x = x(-1) + e
smpl @all

x.uroot(adf, lag=2, c, save=v)
equation eq.ls d(x) x(-1) d(x(-1)) d(x(-2)) c
call same("the t-statistic", v(3), eq.@tstats(1))
call same("the observations", v(1), eq.@regobs)
call same("the lag", v(2), 2)
if v(4) <= 0 or v(4) >= 1 then
  call fail("the p-value " + @str(v(4)) + " is no probability")
endif

' With a trend and an information criterion.
freeze(tt) x.uroot(adf, info=aic, maxlag=8, trend, save=w)
call celltext(tt, 1, 1, "Null Hypothesis: X has a unit root")
call celltext(tt, 2, 1, "Exogenous: Constant, Linear Trend")
!lag = w(2)
if !lag < 0 or !lag > 8 or w(8) <> 8 then
  call fail("the automatic lag " + @str(!lag) + " is not in 0 .. 8")
endif
call celltext(tt, 3, 1, "Lag Length: " + @str(!lag) + " (Automatic - based on AIC, maxlag=8)")
call celltext(tt, 8, 1, "Augmented Dickey-Fuller test statistic")
call cellnear(tt, 8, 4, w(3), 1e-5)
call celltext(tt, 13, 1, "*MacKinnon (1996) one-sided p-values.")
' The trend-case critical values are near the published -4.0, -3.43, -3.14 at T = 200.
call cellnear(tt, 9, 4, -4.0, 0.05)
call cellnear(tt, 10, 4, -3.43, 0.05)
call cellnear(tt, 11, 4, -3.14, 0.05)
