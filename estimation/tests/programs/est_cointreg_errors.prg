' The likely mistakes with COINTREG, each refused with its message while
' the program goes on: a deterministic term among the stochastic
' regressors, an explicit equation, words the options do not know, a
' negative lag or lead, regressors whose differences are collinear (a
' singular long-run covariance of the differences), the views a
' cointegrating regression does not offer. A failed re-estimate keeps the
' results the equation had.
include ../../../lang/tests/programs/_fn_checks
include _cointreg_reference
smpl 1 100
equation e1.cointreg y x1 x2
scalar b1 = e1.@coefs(1)
call fails("e1.cointreg y c x1", "Illegal specification")
call fails("e1.cointreg y x1 @trend", "Illegal specification")
call fails("e1.cointreg y = c(1) + c(2)*x1", "Illegal specification")
call fails("e1.cointreg(method=ols) y x1", "Illegal specification")
call fails("e1.cointreg(method=dols, cov=white) y x1", "Illegal specification")
call fails("e1.cointreg(method=dols, lag=-1) y x1", "Invalid specification for the lag-length")
call fails("e1.cointreg(method=dols, lag=1, lead=-1) y x1", "Invalid specification for the number of leads")
call fails("e1.cointreg(method=dols, info=maic) y x1", "Invalid specification for the lag length selection method")
' More lags or leads than the sample has rows are refused at once, before
' anything loops over them.
call fails("e1.cointreg(method=dols, lag=2147483647) y x1", "Insufficient number of observations")
call fails("e1.cointreg(method=dols, lag=1000) y x1", "Insufficient number of observations")
call fails("e1.cointreg(method=dols, lag=a, maxlag=2147483647) y x1", "Insufficient number of observations")
call fails("e1.cointreg(method=dols, lag=60, lead=40) y x1", "Insufficient number of observations")
call fails("e1.cointreg(kern=nosuch) y x1", "Illegal specification for the kernel")
call fails("e1.cointreg y", "Illegal specification")
' X3 - X1 is the trend, which the constant does not span, but their
' differences differ by the constant the centring removes.
series x3 = x1 + @trend
call fails("e1.cointreg y x1 x3", "Near singular matrix")
call within("E1 keeps its results", e1.@coefs(1), b1, 0)
freeze(o) e1.output
call fails("freeze(ci) e1.cinterval", "Not available with this estimation method")
