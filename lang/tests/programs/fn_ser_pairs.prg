' The statistics of two series over the current sample: correlation,
' covariances by n and n - 1, inner product and the forecast error
' measures, with lags and leads, as scalars and in series. The pairs where
' either value is NA are left out. Values from Python's statistics module
' and plain sums (see make_fn_ser_cases.py).
include _fn_checks
wfcreate a 2001 2012
series x
x.fill 3, 1, 4, 1, 5, na, 9, 2, 6, 5, 3, 5
series y
y.fill 2, 7, 1, 8, 2, 8, 1, 8, 2, na, 8, 4

' --- cases written by make_fn_ser_cases.py: pairs ---
' over the sample @all
smpl @all
call near("@cor(x, y)", -0.7519739485934736, 1e-13)
call near("@covs(x, y)", -5.744444444444444, 1e-13)
call near("@cov(x, y)", -5.169999999999999, 1e-13)
call near("@covp(x, y)", -5.169999999999999, 1e-13)
call near("@rmse(x, y)", 4.959838707054898, 1e-13)
call near("@mae(x, y)", 4.4, 1e-13)
call near("@mape(x, y)", 183.57142857142858, 1e-13)
call near("@theil(x, y)", 0.5084150612560473, 1e-13)
call near("@inner(x, y)", 116, 1e-13)
call near("@cor(x(-1), y)", 0.789115139065715, 1e-13)
call near("@covs(x(-1), y)", 6, 1e-13)
call near("@cov(x(-1), y)", 5.333333333333333, 1e-13)
call near("@covp(x(-1), y)", 5.333333333333333, 1e-13)
call near("@rmse(x(-1), y)", 2.4267032964268394, 1e-13)
call near("@mae(x(-1), y)", 1.8888888888888888, 1e-13)
call near("@mape(x(-1), y)", 29.960317460317455, 1e-13)
call near("@theil(x(-1), y)", 0.23301870307646722, 1e-13)
call near("@inner(x(-1), y)", 224, 1e-13)
call near("@cor(x, y(1))", 0.789115139065715, 1e-13)
call near("@covs(x, y(1))", 6, 1e-13)
call near("@cov(x, y(1))", 5.333333333333333, 1e-13)
call near("@covp(x, y(1))", 5.333333333333333, 1e-13)
call near("@rmse(x, y(1))", 2.4267032964268394, 1e-13)
call near("@mae(x, y(1))", 1.8888888888888888, 1e-13)
call near("@mape(x, y(1))", 29.960317460317455, 1e-13)
call near("@theil(x, y(1))", 0.23301870307646722, 1e-13)
call near("@inner(x, y(1))", 224, 1e-13)
' over the sample 2003 2010
smpl 2003 2010
call nearinsample("@cor(x, y)", -0.8200349205639, 1e-13)
call nearinsample("@covs(x, y)", -8, 1e-13)
call nearinsample("@cov(x, y)", -6.666666666666667, 1e-13)
call nearinsample("@covp(x, y)", -6.666666666666667, 1e-13)
call nearinsample("@rmse(x, y)", 5.522680508593631, 1e-13)
call nearinsample("@mae(x, y)", 5.166666666666667, 1e-13)
call nearinsample("@mape(x, y)", 268.75, 1e-13)
call nearinsample("@theil(x, y)", 0.5518267671145757, 1e-13)
call nearinsample("@inner(x, y)", 59, 1e-13)
call nearinsample("@cor(x(-1), y)", 0.8323944804585263, 1e-13)
call nearinsample("@covs(x(-1), y)", 8.933333333333334, 1e-13)
call nearinsample("@cov(x(-1), y)", 7.4444444444444455, 1e-13)
call nearinsample("@covp(x(-1), y)", 7.4444444444444455, 1e-13)
call nearinsample("@cor(x, y(1))", 0.7824884252135749, 1e-13)
call nearinsample("@covs(x, y(1))", 6.8, 1e-13)
call nearinsample("@cov(x, y(1))", 5.666666666666667, 1e-13)
call nearinsample("@covp(x, y(1))", 5.666666666666667, 1e-13)
call nearinsample("@rmse(x, y(1))", 2.449489742783178, 1e-13)
call nearinsample("@mae(x, y(1))", 2, 1e-13)
call nearinsample("@mape(x, y(1))", 31.25, 1e-13)
call nearinsample("@theil(x, y(1))", 0.20995975732146258, 1e-13)
call nearinsample("@inner(x, y(1))", 190, 1e-13)
' over the sample if y > 2
smpl if y > 2
call nearinsample("@cor(x, y)", -0.7763237542601485, 1e-13)
call nearinsample("@covs(x, y)", -2.25, 1e-13)
call nearinsample("@cov(x, y)", -1.8, 1e-13)
call nearinsample("@covp(x, y)", -1.8, 1e-13)
call nearinsample("@rmse(x, y)", 5.422176684690384, 1e-13)
call nearinsample("@mae(x, y)", 5, 1e-13)
call nearinsample("@mape(x, y)", 67.14285714285714, 1e-13)
call nearinsample("@theil(x, y)", 0.5423366323782682, 1e-13)
call nearinsample("@inner(x, y)", 75, 1e-13)
call nearinsample("@cor(x(-1), y)", 0.5134807805406739, 1e-13)
call nearinsample("@covs(x(-1), y)", 1.8333333333333335, 1e-13)
call nearinsample("@cov(x(-1), y)", 1.527777777777778, 1e-13)
call nearinsample("@covp(x(-1), y)", 1.527777777777778, 1e-13)
call nearinsample("@cor(x, y(1))", 0.899228803025897, 1e-13)
call nearinsample("@covs(x, y(1))", 1.0833333333333333, 1e-13)
call nearinsample("@cov(x, y(1))", 0.8125, 1e-13)
call nearinsample("@covp(x, y(1))", 0.8125, 1e-13)
call nearinsample("@rmse(x, y(1))", 0.7071067811865476, 1e-13)
call nearinsample("@mae(x, y(1))", 0.5, 1e-13)
call nearinsample("@mape(x, y(1))", 18.75, 1e-13)
call nearinsample("@theil(x, y(1))", 0.15938422368138144, 1e-13)
call nearinsample("@inner(x, y(1))", 19, 1e-13)
smpl @all
' --- end of cases ---
