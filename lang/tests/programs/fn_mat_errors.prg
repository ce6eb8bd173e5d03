' The mistakes most likely with matrices: sizes that do not conform,
' singular and non-square matrices, NA where none may be, an object of the
' wrong kind, indices and sizes out of range. Each fails with its own
' message and the program goes on, the target left as it was.
include _fn_checks
wfcreate u 5
matrix(2, 3) a = 1
matrix(2, 2) b
b.fill 1, 2, 3, 4
sym(2) np
np.fill 1, 2, 1
vector(3) v = 1
vector(2) v2 = 1
matrix(2, 2) sing = 1
matrix(2, 2) withna
withna.fill 1, na, 3, 4
scalar sc = 2
series x = 1
string st = "a"

' sizes that do not conform
call fails("matrix z = a * a", "Sizes do not match in matrix function")
call fails("matrix z = a + b", "Sizes do not match in matrix function")
call fails("matrix z = @emult(a, b)", "Sizes do not match in matrix function")
call fails("scalar z = @dot(v, v2)", "Sizes do not match in matrix function")
call fails("matrix z = @solvesystem(b, v)", "Sizes do not match in matrix function")
call fails("vector z = b", "Matrix is two dimensional and cannot be converted to a vector")

' singular, not square, not positive definite, NA inside
call fails("matrix z = @inverse(sing)", "Near singular matrix")
call fails("matrix z = @solvesystem(sing, v2)", "Near singular matrix")
call fails("matrix z = @cholesky(np)", "Near singular matrix")
call fails("matrix z = @inverse(a)", "Attempt to invert or decompose non square matrix")
call fails("scalar z = @det(a)", "Attempt to invert or decompose non square matrix")
call fails("matrix z = @inverse(withna)", "NA found in matrix")
call fails("scalar z = @cond(withna)", "NA found in matrix")

' the wrong kind of object or operator
call fails("matrix z = @cholesky(b)", "MATRIX B sent to function which operates on a sym")
call fails("matrix z = @eigenvalues(b)", "Eigenvalues and eigenvectors must be taken from a SYM")
call fails("matrix z = @inverse(sc)", "Inverse requires matrix")
call fails("matrix z = @transpose(x)", "Transpose requires a matrix or vector")
call fails("scalar z = @trace(st)", "STRING ST sent to function which operates on a matrix")
call fails("matrix z = @outer(b, v)", "MATRIX B sent to a function which is expecting a vector")
call fails("matrix z = @makediagonal(b)", "Dot, diagonal, and solve require a vector argument")
call fails("matrix z = @pinverse(sc)", """SC"" is not a valid object for computing a Moore-Penrose inverse")
call fails("matrix z = @svd(x)", "Decomposition of non matrix or bad destination object")
call fails("matrix z = a / b", "MATRIX A divided by matrix B")
call fails("matrix z = b ^ 2", "MATRIX B raised to scalar")
call fails("matrix z = 2 - b", "MATRIX B subtracted from scalar")
call fails("matrix z = @kronecker(a, st)", "MATRIX A multiplied by string ST")
call fails("scalar z = @norm(b, 3)", "Invalid norm type")
call fails("matrix z = @rapplyranks(b, @filledvector(2, 1))", "Invalid permutation index vector")

' indices and sizes out of range
call fails("matrix z = @columnextract(b, 3)", "Matrix-Vector index is out of range")
call fails("matrix z = @rowextract(b, 0)", "Matrix-Vector index is out of range")
call fails("matrix z = @subextract(b, 2, 2, 3, 3)", "Matrix-Vector index is out of range")
call fails("matrix z = @unitvector(3, 5)", "Matrix-Vector index is out of range")
call fails("scalar z = b(3, 1)", "(3,1) is not a valid index for matrix B")
call fails("matrix(0, 2) z0", "Matrix or vector given non positive dimension")
call fails("vector(-1) z0", "Matrix or vector given non positive dimension")

' the target of a failed assignment keeps its values
matrix kept = b
call fails("kept = @inverse(sing)", "Near singular matrix")
call nearmatrix("kept", 2, 2, "1 3 2 4", 0)

' a declaration refused for its size makes no object
if @isobject("z0") then
  call fail("matrix(0, 2) z0 left an object Z0")
endif
