' expect: Illegal specification
' A T= word that MAKESIGNALS does not know stops.
wfcreate u 30
series y = @trend
sspace s1
s1.append @signal y = sv1 + [var = 1]
s1.append @state sv1 = sv1(-1) + [var = 1]
s1.makesignals(t=xyz) s ' stops here
scalar after = 1
