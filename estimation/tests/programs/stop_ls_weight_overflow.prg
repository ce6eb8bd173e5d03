' expect: Weights W pass the largest number the estimator can hold at observation 3
' Inverse standard deviations are squared into weights: 1e200 squares past
' the largest double, and the estimator would meet infinite moments.
wfcreate u 20
series x1 = @trend
series y = 1 + x1
series w = 1
w(3) = 1e200
equation e1.ls(w=w) y c x1 ' stops here
