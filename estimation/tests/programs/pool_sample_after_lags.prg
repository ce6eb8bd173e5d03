' A pool estimated with lagged regressors reports the sample its
' estimates used: the periods some cross-section takes after its lags, as
' "Sample (adjusted)" and "Included observations: N after adjustments" in
' its output, and the same sample as its @SMPL; a pool without lags keeps
' the sample it was given.
include ../../../lang/tests/programs/_fn_checks

wfcreate a 1990 2000
pool pp _a _b
series x_a = @trend + 1
series x_b = 2 * @trend + @sin(@trend)
series y_a = 1 + x_a + @cos(@trend)
series y_b = 2 + x_b + @sin(3 * @trend)
pp.ls y? c x?(-1)
freeze(t) pp.output
call textscalar("t(4, 1)", "Sample (adjusted): 1991 2000")
call textscalar("t(5, 1)", "Included observations: 10 after adjustments")
call textscalar("pp.@smpl", "1991 2000")
call near("pp.@regobs", 20, 0)

' Two lags on one member and NA at the start of the other: the union.
x_b(3) = na
pp.ls y? c x?(-1) x?(-2)
freeze(t2) pp.output
call textscalar("t2(4, 1)", "Sample (adjusted): 1992 2000")
call textscalar("pp.@smpl", "1992 2000")

pp.ls y? c x?
freeze(t3) pp.output
call textscalar("t3(4, 1)", "Sample: 1990 2000")
call textscalar("pp.@smpl", "1990 2000")
