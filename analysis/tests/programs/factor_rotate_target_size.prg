' expect: in user-specified target matrix
' A target matrix of the wrong size leaves the earlier rotation as it was.
include _factor_data.prg
factor f.ml(n=2) x1 x2 x3 x4 x5 x6
f.rotate
matrix r0 = f.@rloadings
matrix(5, 2) small = 1
f.rotate(method=target, param=small) ' stops here
