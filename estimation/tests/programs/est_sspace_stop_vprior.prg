' expect: @VPRIOR P0 is not symmetric
' A prior covariance that is no symmetric matrix stops ML.
wfcreate u 30
series y = @trend
matrix(2, 2) p0 = 1
p0(2, 1) = 0.5
sspace s1
s1.append @signal y = sv1 + sv2 + [var = 1]
s1.append @state sv1 = sv1(-1) + [var = 1]
s1.append @state sv2 = sv2(-1) + [var = 1]
s1.append @vprior p0
s1.ml ' stops here
scalar after = 1
