' Building and reshaping matrices: filled, identity, unit, ones and zeros
' matrices and vectors; blocks, rows, columns and diagonals taken out;
' stacking by columns (@VEC, @VECH) and back (@UNVEC, @UNVECH); symmetric
' matrices expanded and packed; diagonal matrices; placing a vector or a
' block into a matrix; and the sizes refused.
include _fn_checks
wfcreate u 5
matrix(2, 3) a
a.fill(b=r) 1, 2, 3, 4, 5, 6
sym(3) s
s.fill 2, 1, 0, 2, 0, 5
vector(6) v6
v6.fill 1, 2, 3, 4, 5, 6
vector(3) v3
v3.fill 7, 8, 9

' made from sizes and a value
call nearmatrix("@filledmatrix(2, 3, 1.5)", 2, 3, "1.5 1.5 1.5 1.5 1.5 1.5", 0)
call nearmatrix("@filledsym(2, 3)", 2, 2, "3 3 3 3", 0)
call nearmatrix("@filledvector(3, -1)", 3, 1, "-1 -1 -1", 0)
call nearmatrix("@filledrowvector(2, 4)", 1, 2, "4 4", 0)
call nearmatrix("@identity(3)", 3, 3, "1 0 0 0 1 0 0 0 1", 0)
call nearmatrix("@ones(3)", 3, 1, "1 1 1", 0)
call nearmatrix("@ones(3, 2)", 3, 2, "1 1 1 1 1 1", 0)
call nearmatrix("@zeros(2, 3)", 2, 3, "0 0 0 0 0 0", 0)
call nearmatrix("@unitvector(4, 3)", 4, 1, "0 0 1 0", 0)
sym i3 = @identity(3)
vector o3 = @ones(3)

' parts of a matrix
call nearmatrix("@subextract(a, 1, 2)", 2, 2, "2 3 5 6", 0)
call nearmatrix("@subextract(a, 2, 2, 2, 3)", 1, 2, "5 6", 0)
call nearmatrix("@columnextract(a, 3)", 2, 1, "3 6", 0)
call nearmatrix("@columnextract(s, 2)", 3, 1, "1 2 0", 0)
call nearmatrix("@rowextract(a, 2)", 1, 3, "4 5 6", 0)
call nearmatrix("@getmaindiagonal(s)", 3, 1, "2 2 5", 0)

' stacked by columns and back
call nearmatrix("@vec(a)", 6, 1, "1 4 2 5 3 6", 0)
call nearmatrix("@vec(s)", 9, 1, "2 1 0 1 2 0 0 0 5", 0)
call nearmatrix("@vech(s)", 6, 1, "2 1 0 2 0 5", 0)
call nearmatrix("@unvec(v6, 2)", 2, 3, "1 3 5 2 4 6", 0)
call nearmatrix("@unvec(v6, 3)", 3, 2, "1 4 2 5 3 6", 0)
call nearmatrix("@unvech(v6)", 3, 3, "1 2 3 2 4 5 3 5 6", 0)
call nearmatrix("@unvec(@vec(a), 2) - a", 2, 3, "0 0 0 0 0 0", 0)

' symmetric matrices expanded and packed; diagonal matrices
call nearmatrix("@explode(s)", 3, 3, "2 1 0 1 2 0 0 0 5", 0)
sym packed = @implode(@explode(s))
call nearmatrix("packed", 3, 3, "2 1 0 1 2 0 0 0 5", 0)
call nearmatrix("@makediagonal(v3)", 3, 3, "7 0 0 0 8 0 0 0 9", 0)
call nearmatrix("@makediagonal(v3, 1)", 4, 4, "0 7 0 0 0 0 8 0 0 0 0 9 0 0 0 0", 0)
call nearmatrix("@makediagonal(v3, -1)", 4, 4, "0 0 0 0 7 0 0 0 0 8 0 0 0 0 9 0", 0)

' placed into a matrix in place
matrix(3, 3) p = 0
colplace(p, v3, 2)
rowplace(p, @transpose(v3), 3)
call nearmatrix("p", 3, 3, "0 7 0 0 8 0 7 8 9", 0)
matplace(p, @subextract(a, 1, 1, 2, 2), 1, 2)
call nearmatrix("p", 3, 3, "0 1 2 0 4 5 7 8 9", 0)

' sizes refused
call fails("matrix zm = @unvec(v6, 4)", "Size mismatch")
call fails("matrix zm = @unvec(v6, 2.5)", "Integer argument expected")
call fails("sym zsy = @unvech(@ones(5))", "Size mismatch")
call fails("sym zsy = @implode(a)", "Triangular matrix too small or source matrix asymmetric")
call fails("colplace(p, v6, 1)", "Matrix size mismatch")
call fails("matplace(p, a, 1, 2)", "Matrix size mismatch")
