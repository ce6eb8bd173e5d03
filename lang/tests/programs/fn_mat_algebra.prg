' The algebra of matrices: inverse, determinant, transpose, trace, rank and
' singularity, norms and condition numbers of every type, Cholesky and
' eigen decompositions, the singular value decomposition, solving a system,
' the Moore-Penrose inverse, and the Kronecker, outer and inner products.
' Values are exact (cofactors by hand) or closed forms; the decompositions
' are also checked through what they must reproduce.
include _fn_checks
wfcreate u 5
matrix(2, 2) a
a.fill(b=r) 4, 7, 2, 6
matrix(3, 3) b
b.fill(b=r) 2, 0, 1, 1, 3, 2, 1, 1, 2
sym(3) s
s.fill 2, 1, 0, 2, 0, 5
matrix(2, 2) r1
r1.fill 1, 2, 2, 4
vector(3) v
v.fill 1, 2, -2
vector(3) y
y.fill 1, 2, 3

' inverses and determinants; a symmetric matrix keeps its kind
call nearmatrix("@inverse(a)", 2, 2, "0.6 -0.7 -0.2 0.4", 1e-15)
call nearmatrix("@inverse(b)", 3, 3, "2/3 1/6 -1/2 0 1/2 -1/2 -1/3 -1/3 1", 1e-15)
call nearmatrix("b * @inverse(b)", 3, 3, "1 0 0 0 1 0 0 0 1", 1e-15)
call nearmatrix("@inverse(s)", 3, 3, "2/3 -1/3 0 -1/3 2/3 0 0 0 1/5", 1e-15)
sym si = @inverse(s)
call nearscalar("@det(a)", 10, 1e-15)
call nearscalar("@determinant(b)", 6, 1e-15)
call nearscalar("@det(s)", 15, 1e-15)
call nearscalar("@det(r1)", 0, 1e-15)
call nearscalar("@trace(b)", 7, 0)
call nearscalar("@trace(s)", 9, 0)
call nearmatrix("@transpose(b)", 3, 3, "2 1 1 0 3 1 1 2 2", 0)
call nearmatrix("@transpose(v)", 1, 3, "1 2 -2", 0)

' rank and singularity
call nearscalar("@rank(b)", 3, 0)
call nearscalar("@rank(r1)", 1, 0)
' a matrix or vector of zeros has no independent column: rank 0
vector(3) zero3
call nearscalar("@rank(zero3)", 0, 0)
call nearscalar("@rank(@zeros(3, 2))", 0, 0)
call nearscalar("@issingular(r1)", 1, 0)
call nearscalar("@issingular(b)", 0, 0)

' norms: 1 the largest column sum, -1 (the default) the largest row sum,
' 0 Frobenius, 2 the largest singular value; of a vector the p-norms
call nearscalar("@norm(a)", 11, 0)
call nearscalar("@norm(a, -1)", 11, 0)
call nearscalar("@norm(a, 1)", 13, 0)
call nearscalar("@norm(a, 0)", @sqrt(105), 1e-15)
call nearscalar("@norm(a, 2)", @sqrt((105 + @sqrt(10625)) / 2), 1e-14)
call nearscalar("@norm(v)", 2, 0)
call nearscalar("@norm(v, 1)", 5, 0)
call nearscalar("@norm(v, 2)", 3, 1e-15)
call nearscalar("@norm(v, 3)", 17 ^ (1 / 3), 1e-15)
' condition numbers in the same norms: the norm of a times that of its inverse
call nearscalar("@cond(a)", 11 * 1.3, 1e-14)
call nearscalar("@condition(a, 1)", 13 * 1.1, 1e-14)
call nearscalar("@cond(a, 2)", (105 + @sqrt(10625)) / @sqrt(105 ^ 2 - 10625), 1e-13)

' Cholesky factor: lower triangular, L L' = s
call nearmatrix("@cholesky(s)", 3, 3, "@sqrt(2) 0 0 1/@sqrt(2) @sqrt(1.5) 0 0 0 @sqrt(5)", 1e-15)
matrix l = @cholesky(s)
call nearmatrix("l * @transpose(l) - s", 3, 3, "0 0 0 0 0 0 0 0 0", 1e-15)

' eigenvalues in increasing order; eigenvectors orthonormal with s V = V D
call nearmatrix("@eigenvalues(s)", 3, 1, "1 3 5", 1e-15)
matrix ev = @eigenvectors(s)
vector el = @eigenvalues(s)
call nearmatrix("s * ev - ev * @makediagonal(el)", 3, 3, "0 0 0 0 0 0 0 0 0", 1e-14)
call nearmatrix("@transpose(ev) * ev", 3, 3, "1 0 0 0 1 0 0 0 1", 1e-14)

' singular values, largest first, in the second argument; U W V' = a
vector w
matrix vv
matrix u = @svd(a, w, vv)
call nearmatrix("w", 2, 1, "@sqrt((105+@sqrt(10625))/2) @sqrt((105-@sqrt(10625))/2)", 1e-14)
call nearmatrix("u * @makediagonal(w) * @transpose(vv) - a", 2, 2, "0 0 0 0", 1e-14)
call nearmatrix("@transpose(u) * u", 2, 2, "1 0 0 1", 1e-14)
call nearmatrix("@transpose(vv) * vv", 2, 2, "1 0 0 1", 1e-14)

' a system b x = y; the Moore-Penrose inverse of a rank-one matrix is its
' transpose over the sum of its squares, of a regular one its inverse
call nearmatrix("@solvesystem(b, y)", 3, 1, "-1/2 -1/2 2", 1e-15)
call nearmatrix("@pinverse(r1)", 2, 2, "1/25 2/25 2/25 4/25", 1e-14)
call nearmatrix("@pinverse(a)", 2, 2, "0.6 -0.7 -0.2 0.4", 1e-14)
call nearmatrix("@pinverse(s)", 3, 3, "2/3 -1/3 0 -1/3 2/3 0 0 0 1/5", 1e-14)

' products
call nearmatrix("@kronecker(a, r1)", 4, 4, "4 8 7 14 8 16 14 28 2 4 6 12 4 8 12 24", 0)
call nearmatrix("@outer(v, y)", 3, 3, "1 2 3 2 4 6 -2 -4 -6", 0)
call nearscalar("@dot(v, y)", -1, 0)
call nearscalar("@inner(v)", 9, 0)
call nearmatrix("@inner(b)", 3, 3, "6 4 6 4 10 8 6 8 9", 0)
call nearmatrix("a * a", 2, 2, "30 70 20 50", 0)
call nearmatrix("b * y", 3, 1, "5 13 9", 0)
