' expect: Procedure requires at least one retained factor
' With no factor retained the fit is the independence model's, and the
' loadings do not exist.
include _factor_data.prg
factor f.ml(n=0) x1 x2 x3 x4
if f.@nfactors <> 0 or f.@objective <> f.@objective(0) then
  seterr "zero-factor fit"
endif
matrix l = f.@loadings ' stops here
