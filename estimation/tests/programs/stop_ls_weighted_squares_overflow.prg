' expect: Weighted squares of X pass the largest number the estimator can hold at observation 1
' Frequency weights of 1e8 are a count the estimator holds, but times the
' squares of regressors near 1e154 they pass the largest double, and the
' weighted moments could not be formed.
wfcreate u 20
series x = 1e154 * (1 + @trend)
series y = @trend
series f = 1e8
equation e1.ls(fwgt=f) y c x ' stops here
