' expect: Likelihood object estimates are not valid
' A Wald test of a likelihood object that was never estimated stops.
wfcreate u 20
series y = @trend
logl l1
l1.append @logl lf
l1.append lf = -0.5*(y - c(1))^2
freeze(w) l1.wald c(1)=0 ' stops here
scalar after = 1
