' expect: @LOGL statement missing
' ML of a likelihood object without its @LOGL line stops the program.
wfcreate u 20
series y = nrnd
logl l1
l1.append lf = -0.5*(y - c(1))^2
l1.ml ' stops here
scalar after = 1
