' Orthogonal rotations of an exact cluster structure give it back when
' they start from a turned copy of it (a user-specified start): the default
' varimax, quartimax and the orthomax family; the structure then equals
' the rotated loadings and the factor correlation is the identity.
include _factor_cluster.prg
include _factor_cluster_check.prg
factor f.ml(n=2, conv=1e-12) sorth 100
matrix(2, 2) turn
turn.fill @cos(.6), @sin(.6), -@sin(.6), @cos(.6)
for %m varimax quartimax equamax parsimax biquart
  f.rotate(method={%m}, prior=user, pname=turn, conv=1e-12)
  call clusters("f", %m)
  freeze(tb_{%m}) f.rotateout
  if @abs(@val(tb_{%m}(23, 2)) - @cos(.6)) > 1e-6 then
    seterr "the start was not the user's"
  endif
next
f.rotate(prior=user, pname=turn, conv=1e-12)
matrix r = f.@rloadings
matrix l = f.@loadings
if @max(@abs(r * @transpose(r) - l * @transpose(l))) > 1e-10 then
  seterr "the rotation changed the common part"
endif
if @max(@abs(f.@factstruct - r)) > 1e-12 then
  seterr "structure of an orthogonal rotation"
endif
sym fcor = f.@factcor
if @abs(fcor(2, 1)) > 1e-12 or @abs(fcor(1, 1) - 1) > 1e-12 then
  seterr "factor correlation of an orthogonal rotation"
endif
