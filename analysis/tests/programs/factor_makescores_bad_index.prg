' expect: Illegal index specification
' Factor 3 of a two-factor model does not exist.
include _factor_data.prg
factor f.ml(n=2) g
f.makescores 3 ' stops here
