' expect: The number of factors to extract is too large
' Five variables do not identify three ML factors (negative degrees of freedom).
include _factor_data.prg
factor f.ml(n=2) x1 x2 x3 x4 x5
f.ml(n=3) ' stops here
