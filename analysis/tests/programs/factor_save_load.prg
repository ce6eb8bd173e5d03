' A factor object survives a save and a reopen of its workfile: its
' estimates, options, notes' counts and factor names come back as stored.
include _factor_data.prg
factor f.uls(n=2, conv=1e-8) x1 x2 x3 x4 x5 x6
f.factnames size shape
matrix l0 = f.@loadings
vector u0 = f.@unique
%cmd = f.@command
!obj = f.@objective
show f.spec
f.rotateclear
factor e
wfsave factors
wfclose
wfopen factors
if @max(@abs(f.@loadings - l0)) <> 0 or @max(@abs(f.@unique - u0)) <> 0 then
  seterr "estimates after reopening"
endif
if f.@command <> %cmd or f.@objective <> !obj or f.@factnames <> "SIZE SHAPE" then
  seterr "texts after reopening"
endif
if e.@valid <> 0 or f.@valid <> 1 then
  seterr "unestimated object after reopening"
endif
if f.@varnames <> "X1 X2 X3 X4 X5 X6" or f.@nfactors <> 2 then
  seterr "names after reopening"
endif
