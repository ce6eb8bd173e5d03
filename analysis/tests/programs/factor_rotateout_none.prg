' expect: No rotation results available
' The rotation output of an estimated but unrotated object.
include _factor_data.prg
factor f.ml(n=2) x1 x2 x3 x4 x5 x6
show f.rotateout ' stops here
