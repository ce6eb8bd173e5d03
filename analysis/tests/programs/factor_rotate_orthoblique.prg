' The orthoblique rotations: Harris-Kaiser with power 1 scales nothing, so
' it gives the varimax loadings and uncorrelated factors; Promax with Kaiser
' weighting notes its pre-rotation and weighting and marks its objectives
' as those of the pre-rotation.
include _factor_data.prg
factor f.ml(n=2) x1 x2 x3 x4 x5 x6
f.rotate(conv=1e-12)
matrix rv = f.@rloadings
f.rotate(method=hk, param=1, conv=1e-12)
matrix rh = f.@rloadings
sym ch = f.@factcor
if @max(@abs(rh - rv)) > 1e-8 or @abs(ch(2, 1)) > 1e-8 then
  seterr "Harris-Kaiser with power 1 is not varimax"
endif
f.rotate(method=promax, wgts=kaiser)
freeze(tb) f.rotateout
if @len(tb(1, 1)) <> @len("Rotation Method: Orthoblique Promax(3)") or tb(1, 1) <> "Rotation Method: Orthoblique Promax(3)" then
  seterr "method line"
endif
if tb(4, 1) <> "Orthogonal pre-rotation: Orthomax(1), Varimax" or tb(5, 1) <> "Kaiser row weighting" then
  seterr "notes"
endif
sym cp = f.@factcor
if @abs(cp(2, 1)) < 1e-3 or @abs(cp(1, 1) - 1) > 1e-12 then
  seterr "promax factors should correlate, with unit variances"
endif
!found = 0
for !r = 10 to 60
  if tb(!r, 1) = "Final rotation objective*:" then
    !found = 1
  endif
next
if !found = 0 then
  seterr "objective rows of an orthoblique rotation"
endif
