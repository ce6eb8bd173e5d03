' expect: Too many previous rotations
' Rotations that continue from the previous one add to its history; the
' eleventh stores its results and then reports the full history.
include _factor_data.prg
factor f.ml(n=2) x1 x2 x3 x4 x5 x6
f.rotate(method=quartimax)
for !i = 1 to 9
  f.rotate(method=quartimax, prior=previous)
next
f.rotate(method=quartimax, prior=previous) ' stops here
