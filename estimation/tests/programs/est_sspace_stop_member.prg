' expect: State space estimates are not valid
' A filter member of a model with coefficients before ML stops.
wfcreate u 30
series y = @trend
sspace s1
s1.append @signal y = sv1 + [var = exp(c(1))]
s1.append @state sv1 = sv1(-1) + [var = 1]
matrix m = s1.@sm_state ' stops here
scalar after = 1
