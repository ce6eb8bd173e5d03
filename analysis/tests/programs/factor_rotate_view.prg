' The rotation output of a varimax rotation: the method line, the notes,
' the labelled blocks, T_0 the identity for unrotated starting loadings, T
' equal to inv(T)' for an orthogonal rotation, and the objectives.
include _factor_cluster.prg
factor f.ml(n=2, conv=1e-12) sorth 100
f.rotate
freeze(tb) f.rotateout
if tb(1, 1) <> "Rotation Method: Orthogonal Varimax" or tb(2, 1) <> "Factor: F" then
  seterr "title lines"
endif
if tb(4, 1) <> "Initial loadings: Unrotated" or @left(tb(5, 1), 27) <> "Convergence achieved after " then
  seterr "notes"
endif
if tb(7, 1) <> "Rotated loadings: L * inv(T)'" or tb(8, 2) <> "F1" or tb(9, 1) <> "V1" or tb(14, 1) <> "V6" then
  seterr "loadings block"
endif
matrix r = f.@rloadings
if @abs(@val(tb(9, 2)) - r(1, 1)) > 1e-5 or @abs(@val(tb(14, 3)) - r(6, 2)) > 1e-5 then
  seterr "loadings values"
endif
if tb(16, 1) <> "Rotated factor correlation: T'T" or @val(tb(19, 3)) <> 1 or tb(18, 3) <> "" then
  seterr "factor correlation block"
endif
if tb(21, 1) <> "Initial factor rotation matrix: T_0" or @val(tb(23, 2)) <> 1 or @val(tb(23, 3)) <> 0 then
  seterr "initial transformation"
endif
for !i = 0 to 1
  for !j = 2 to 3
    if tb(28 + !i, !j) <> tb(33 + !i, !j) then
      seterr "T and inv(T)' of an orthogonal rotation"
    endif
  next
next
if tb(36, 1) <> "Initial rotation objective:" or tb(37, 1) <> "Final rotation objective:" then
  seterr "objective rows"
endif
if @val(tb(37, 2)) > @val(tb(36, 2)) then
  seterr "the rotation made the criterion worse"
endif
' The output prints and saves like any table.
print tb
tb.save(t=csv) rotout
if @fileexist("rotout.csv") = 0 then
  seterr "the rotation output was not saved"
endif
