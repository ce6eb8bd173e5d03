' Oblique rotations of an exact cluster structure with factors correlated
' .4 give back the loadings and the correlation: quartimin (oblimin with
' gamma 0), Crawford-Ferguson with kappa 0, and a target of the clusters
' with the loadings left free (NA) where the clusters have them.
include _factor_cluster.prg
include _factor_cluster_check.prg
factor f.ml(n=2, conv=1e-12) sobl 100
f.rotate(type=oblique, method=oblimin, param=0, conv=1e-12)
call clusters("f", "quartimin")
sym fcor = f.@factcor
if @abs(@abs(fcor(2, 1)) - .4) > 1e-6 then
  seterr "quartimin factor correlation"
endif
f.rotate(type=oblique, method=cf, param=0, conv=1e-12)
call clusters("f", "Crawford-Ferguson")
' The structure of an oblique rotation is L Phi.
matrix r = f.@rloadings
if @max(@abs(f.@factstruct - r * f.@factcor)) > 1e-12 then
  seterr "structure"
endif
matrix tmat = lam
for !i = 1 to 6
  for !j = 1 to 2
    if lam(!i, !j) <> 0 then
      tmat(!i, !j) = na
    endif
  next
next
f.rotate(type=oblique, method=target, param=tmat, conv=1e-12)
call clusters("f", "partial target")
