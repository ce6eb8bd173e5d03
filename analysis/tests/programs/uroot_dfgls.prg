' The DF-GLS test on a random walk, against the detrending and the test
' equation written out by hand: the quasi-differenced regression on the
' constant (and trend) gives the coefficients taken off the series, and
' the Dickey-Fuller equation on the result without deterministic terms
' gives the statistic. RESID holds the detrended data after the test, and
' a user series named like the test's work series is left alone.
include _independence_checks
wfcreate u 200
rndseed 2024
series e = nrnd
series x = 0
smpl 2 200
x = x(-1) + e
smpl @all
series glsresid = 5

' With a constant: c-bar -7 over the 200 observations.
freeze(tc) x.uroot(dfgls, lag=2, save=v)
series rc = resid
!a = 1 - 7 / 200
series ya = x - !a * x(-1)
series za = 1 - !a
smpl 1 1
ya = x
za = 1
smpl @all
equation q.ls ya za
series yd = x - q.@coefs(1)
equation eq.ls d(yd) yd(-1) d(yd(-1)) d(yd(-2))
call same("the constant case's statistic", v(3), eq.@tstats(1))
call same("the observations", v(1), eq.@regobs)
call same("the lag", v(2), 2)
call same("RESID against the detrended series", @max(@abs(rc - yd)), 0)
call same("the user's series GLSRESID", @min(glsresid) + @max(glsresid), 10)
call celltext(tc, 1, 1, "Null Hypothesis: X has a unit root")
call celltext(tc, 3, 1, "Lag Length: 2 (Fixed)")
call celltext(tc, 8, 1, "Elliott-Rothenberg-Stock DF-GLS test statistic")
call cellnear(tc, 8, 5, v(3), 1e-5)
call celltext(tc, 13, 1, "*MacKinnon (1996)")
' The constant case reads the Dickey-Fuller law without deterministic
' terms: near -2.58, -1.94, -1.62 at T = 200.
call cellnear(tc, 9, 5, -2.58, 0.03)
call cellnear(tc, 10, 5, -1.94, 0.03)
call cellnear(tc, 11, 5, -1.62, 0.03)

' With a trend: c-bar -13.5 and the trend counted from the first row.
freeze(tt) x.uroot(dfgls, trend, lag=1, save=w)
!a = 1 - 13.5 / 200
series zt = (@trend + 1) - !a * @trend
za = 1 - !a
ya = x - !a * x(-1)
smpl 1 1
ya = x
za = 1
zt = 1
smpl @all
equation q2.ls ya za zt
series yt = x - q2.@coefs(1) - (@trend + 1) * q2.@coefs(2)
equation eq2.ls d(yt) yt(-1) d(yt(-1))
call same("the trend case's statistic", w(3), eq2.@tstats(1))
call celltext(tt, 2, 1, "Exogenous: Constant, Linear Trend")
call celltext(tt, 13, 1, "*Elliott-Rothenberg-Stock (1996, Table 1)")

' An automatic lag lies in the searched range and fits the same equation.
x.uroot(dfgls, info=maic, maxlag=8, save=s)
if s(2) < 0 or s(2) > 8 or s(8) <> 8 then
  call fail("the automatic lag " + @str(s(2)) + " is not in 0 .. 8")
endif
!lag = s(2)
x.uroot(dfgls, lag={!lag}, save=f)
call same("the automatic lag's statistic", s(3), f(3))

' A short sample warns that the critical values are for 50 observations.
smpl 1 40
freeze(ts) x.uroot(dfgls, trend, lag=0)
call celltext(ts, 14, 1, "Warning: Test critical values calculated for 50 observations")
%w = ts(15, 1)
if @len(%w) <> @len("                 and may not be accurate for a sample size of 39") or %w <> "                 and may not be accurate for a sample size of 39" then
  call fail("the warning's second line is [" + %w + "]")
endif
