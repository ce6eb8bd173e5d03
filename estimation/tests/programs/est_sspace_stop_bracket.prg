' expect: Unmatched [ ]
' An error term without its closing bracket stops ML.
wfcreate u 30
series y = @trend
sspace s1
s1.append @signal y = sv1 + [var = exp(c(1))
s1.append @state sv1 = sv1(-1) + [var = 1]
s1.ml ' stops here
scalar after = 1
