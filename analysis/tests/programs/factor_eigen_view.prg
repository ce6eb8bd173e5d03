' The eigenvalue view of a factor object: the observed and reduced
' matrices' eigenvalues against @eigenvalues, the matrix block, and the
' graphs.
include _factor_data.prg
factor f.ml(n=2) g
freeze(t) f.eigen
if t(1, 1) <> "Eigenvalues Summary" or t(2, 1) <> "Eigenvalues of the Observed Matrix" or t(3, 1) <> "Factor: F" then
  seterr "title lines"
endif
vector ev = @eigenvalues(f.@cov)
for !i = 1 to 6
  if @abs(@val(t(9 + !i, 2)) - ev(7 - !i)) > 1e-5 then
    seterr "observed eigenvalues"
  endif
next
' The reduced matrix (final uniquenesses) has negative eigenvalues.
freeze(tr) f.eigen(source=REDUCED, matrix)
vector er = @eigenvalues(f.@reduced)
if tr(2, 1) <> "Eigenvalues of the Reduced Matrix (Final Uniqueness)" or @abs(@val(tr(10, 2)) - er(6)) > 1e-5 or @abs(@val(tr(15, 2)) - er(1)) > 1e-5 then
  seterr "reduced eigenvalues"
endif
if er(1) >= 0 then
  seterr "a reduced matrix with a negative eigenvalue"
endif
scalar mrow = 0
for !r = 16 to 40
  if mrow = 0 and tr(!r, 1) = "Reduced (Final)" then
    mrow = !r
  endif
next
matrix red = f.@reduced
if mrow = 0 or tr(mrow + 1, 2) <> "X1" or @abs(@val(tr(mrow + 2, 2)) - red(1, 1)) > 1e-6 then
  seterr "matrix block"
endif
' The graphs of the scaled matrix.
freeze(gr) f.eigen(source=scaled, scree, diff)
if @isobject("gr") = 0 then
  seterr "eigenvalue graphs"
endif
