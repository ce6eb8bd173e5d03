' expect: reads the current state SV1
' A state equation in the current state instead of its lag stops ML.
wfcreate u 30
series y = @trend
sspace s1
s1.append @signal y = sv1 + [var = 1]
s1.append @state sv1 = sv1 + [var = 1]
s1.ml ' stops here
scalar after = 1
