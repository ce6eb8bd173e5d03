' expect: Insufficient number of observations
' DOLS with 50 lags and leads of the difference on 40 observations has no
' rows left.
wfcreate u 40
series x = @cumsum(@sin(@trend))
series y = 1 + 2 * x + @cos(@trend)
equation e1.cointreg(method=dols, lag=50) y x ' stops here
