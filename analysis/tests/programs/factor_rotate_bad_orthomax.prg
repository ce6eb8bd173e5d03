' expect: (Orthomax factor parsimony weight should be >=0 and <=6)
' An orthomax weight above the number of variables; 6 itself is accepted.
include _factor_data.prg
factor f.ml(n=2) x1 x2 x3 x4 x5 x6
f.rotate(method=orthomax, param=6)
freeze(tb) f.rotateout
if @len(tb(1, 1)) <> @len("Rotation Method: Orthogonal Orthomax(6), Factor Parsimony") or tb(1, 1) <> "Rotation Method: Orthogonal Orthomax(6), Factor Parsimony" then
  seterr "orthomax label"
endif
f.rotate(method=orthomax, param=6.5) ' stops here
