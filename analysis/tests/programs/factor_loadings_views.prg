' The loadings table shows the rotated loadings once a rotation exists and
' the unrotated ones when asked; the structure table of an oblique rotation
' is the rotated loadings times the factor correlation.
include _factor_data.prg
factor f.ml(n=2) x1 x2 x3 x4 x5 x6
freeze(before) f.loadings
f.rotate(method=promax)
freeze(rot) f.loadings
freeze(unrot) f.loadings(unrotated)
freeze(st) f.structure
matrix l = f.@loadings
matrix r = f.@rloadings
matrix s = r * f.@factcor
for !i = 1 to 6
  for !j = 1 to 2
    if @abs(@val(before(!i + 1, !j + 1)) - l(!i, !j)) > 1e-5 or @abs(@val(unrot(!i + 1, !j + 1)) - l(!i, !j)) > 1e-5 then
      seterr "unrotated loadings"
    endif
    if @abs(@val(rot(!i + 1, !j + 1)) - r(!i, !j)) > 1e-5 or @abs(@val(st(!i + 1, !j + 1)) - s(!i, !j)) > 1e-5 then
      seterr "rotated loadings or structure"
    endif
  next
next
if @max(@abs(r - l)) < 1e-3 then
  seterr "promax left the loadings as they were"
endif
