' expect: Invalid specification
' Three names for two factors are refused rather than cut.
include _factor_data.prg
factor f.ml(n=2) g
f.makescores a b c ' stops here
