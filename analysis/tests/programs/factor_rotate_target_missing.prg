' expect: NOTHERE was not found
' A target matrix that the page does not hold.
include _factor_data.prg
factor f.ml(n=2) x1 x2 x3 x4 x5 x6
f.rotate(method=target, param=nothere) ' stops here
