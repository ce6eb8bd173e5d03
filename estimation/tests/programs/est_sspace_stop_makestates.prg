' expect: State space estimates are not valid
' MAKESTATES of a model with free coefficients before ML stops.
wfcreate u 30
series y = @trend
sspace s1
s1.append @signal y = sv1 + [var = exp(c(1))]
s1.append @state sv1 = sv1(-1) + [var = 1]
s1.makestates a1 ' stops here
scalar after = 1
