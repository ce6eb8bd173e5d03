' expect: at least two retained factors
' A one-factor solution shows its loadings but cannot be rotated.
include _factor_data.prg
factor f.ml(n=1) x1 x2 x3 x4 x5 x6
freeze(tl) f.loadings
freeze(ts) f.structure
matrix l = f.@loadings
if @abs(@val(tl(2, 2)) - l(1, 1)) > 1e-5 or @abs(@val(ts(7, 2)) - l(6, 1)) > 1e-5 or tl(7, 1) <> "X6" then
  seterr "loadings and structure of one factor"
endif
f.rotate ' stops here
