' expect: Invalid specification
' Coarse coefficients need a positive cutoff.
include _factor_data.prg
factor f.ml(n=2) g
freeze(t) f.scores(type=coefs, cutoff=0) ' stops here
