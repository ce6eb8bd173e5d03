' Random starting rotations: a fixed seed reproduces the rotation, the
' output names the draw that won, and the stored options name the seed.
include _factor_data.prg
factor f.ml(n=2) x1 x2 x3 x4 x5 x6
f.rotate(method=geomin, prior=random, preps=50, pseed=3)
matrix r1 = f.@rloadings
freeze(t1) f.rotateout
f.rotate(method=geomin, prior=random, preps=50, pseed=3)
matrix r2 = f.@rloadings
freeze(t2) f.rotateout
if @max(@abs(r1 - r2)) <> 0 or t1(6, 1) <> t2(6, 1) then
  seterr "the same seed gave another rotation"
endif
if @left(t1(6, 1), 34) <> "Results obtained from random draw " or @right(t1(6, 1), 5) <> "of 50" then
  seterr "random draw note"
endif
if @len(@left(t1(1, 1), 22)) <> @len("Rotation Method: Obliq") or @left(t1(1, 1), 22) <> "Rotation Method: Obliq" then
  seterr "geomin is oblique"
endif
' An oblique rotation of the same data from 5 oblique draws.
f.rotate(type=oblique, method=oblimin, param=0, prior=random, preps=5, ptype=oblique, pseed=11)
