' expect: the dependent variable is missing
' A specification that begins with a comma names no dependent variable: its
' regressors then went into the moments in place of a series that was not
' there, and the least-squares passes read past them (status 139).
wfcreate u 20
rndseed 1
series p = nrnd
series wp = nrnd
equation e.ls , c p wp ' stops here
