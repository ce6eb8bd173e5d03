' A rotation survives a save and a reopen of the workfile: the rotated
' loadings, the factor correlation and the rotation output come back.
include _factor_data.prg
factor f.ml(n=2) x1 x2 x3 x4 x5 x6
f.rotate(type=oblique, method=oblimin, param=0.5)
matrix r0 = f.@rloadings
sym c0 = f.@factcor
freeze(t0) f.rotateout
wfsave rotated
wfclose
wfopen rotated
if @max(@abs(f.@rloadings - r0)) <> 0 or @max(@abs(f.@factcor - c0)) <> 0 then
  seterr "rotation after reopening"
endif
freeze(t1) f.rotateout
if t1(1, 1) <> t0(1, 1) or t1(1, 1) <> "Rotation Method: Oblique Oblimin(0.5) / Biquartimin" then
  seterr "rotation output after reopening"
endif
