' expect: Invalid specification - Missing values in @LOGL series at current coefficients: LF at observation 3
' A contribution that is NA at the start values stops ML, naming the
' series and the observation.
wfcreate u 20
series y = @trend
y(3) = na
logl l1
l1.append @logl lf
l1.append lf = -0.5*(y - c(1))^2
l1.ml(b) ' stops here
scalar after = 1
