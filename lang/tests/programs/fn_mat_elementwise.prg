' Matrices element by element: products, quotients and reciprocals,
' comparisons (NA where an element is NA, and the NA-aware forms), sums and
' differences, arithmetic with a number, NA replaced, scaling rows, columns
' or both sides by a vector, the functions of mathematics on every element,
' and whole-matrix comparisons that give one number.
include _fn_checks
wfcreate u 5
matrix(2, 2) a
a.fill(b=r) 1, 2, na, 4
matrix(2, 2) b
b.fill(b=r) 1, 3, 3, na
sym(2) s
s.fill 1, 2, 3

call nearmatrix("@emult(a, b)", 2, 2, "1 6 na na", 0)
call nearmatrix("@ediv(a, b)", 2, 2, "1 2/3 na na", 1e-15)
call nearmatrix("@einv(a)", 2, 2, "1 0.5 na 0.25", 0)
call nearmatrix("@eeq(a, b)", 2, 2, "1 0 na na", 0)
call nearmatrix("@eneq(a, b)", 2, 2, "0 1 na na", 0)
call nearmatrix("@eeqna(a, b)", 2, 2, "1 0 0 0", 0)
call nearmatrix("@eneqna(a, b)", 2, 2, "0 1 1 1", 0)
call nearmatrix("@egt(a, b)", 2, 2, "0 0 na na", 0)
call nearmatrix("@ege(a, b)", 2, 2, "1 0 na na", 0)
call nearmatrix("@elt(a, b)", 2, 2, "0 1 na na", 0)
call nearmatrix("@ele(a, b)", 2, 2, "1 1 na na", 0)
call nearmatrix("@eeqna(a, a)", 2, 2, "1 1 1 1", 0)

call nearmatrix("a + b", 2, 2, "2 5 na na", 0)
call nearmatrix("a - b", 2, 2, "0 -1 na na", 0)
call nearmatrix("a * 2", 2, 2, "2 4 na 8", 0)
call nearmatrix("2 * a", 2, 2, "2 4 na 8", 0)
call nearmatrix("a + 1", 2, 2, "2 3 na 5", 0)
call nearmatrix("1 + a", 2, 2, "2 3 na 5", 0)
call nearmatrix("a - 1", 2, 2, "0 1 na 3", 0)
call nearmatrix("a / 4", 2, 2, "0.25 0.5 na 1", 0)
call nearmatrix("@nan(a, 0)", 2, 2, "1 2 0 4", 0)
call nearmatrix("@replace(a, na, -1)", 2, 2, "1 2 -1 4", 0)
call nearmatrix("@replace(a, 2, 20)", 2, 2, "1 20 na 4", 0)

' a column vector scales the rows, a row vector the columns, with a power
vector(2) cv
cv.fill 1, 10
rowvector(2) rv
rv.fill 1, 10
call nearmatrix("@scale(@nan(a, 3), cv)", 2, 2, "1 2 30 40", 0)
call nearmatrix("@scale(@nan(a, 3), rv)", 2, 2, "1 20 3 40", 0)
call nearmatrix("@scale(@nan(a, 3), cv, -1)", 2, 2, "1 2 0.3 0.4", 1e-15)
call nearmatrix("@scale(s, cv)", 2, 2, "1 20 20 300", 0)

' the functions of mathematics act on every element
call nearmatrix("@abs(a * -1)", 2, 2, "1 2 na 4", 0)
call nearmatrix("@log(@filledmatrix(2, 2, @exp(1)))", 2, 2, "1 1 1 1", 1e-15)
call nearmatrix("@epow(a, 2)", 2, 2, "1 4 na 16", 0)
call nearmatrix("@cnorm(a * 0)", 2, 2, "0.5 0.5 na 0.5", 0)

' whole-matrix comparisons: 1 when every element satisfies them
call nearscalar("@ones(2, 2) = 1", 1, 0)
call nearscalar("@ones(2, 2) < 2", 1, 0)
call nearscalar("@ones(2, 2) <> @ones(2, 2)", 0, 0)
call nearscalar("a <> b", 1, 0)
call nearscalar("@nan(a, 3) >= 1", 1, 0)
call nearscalar("@nan(a, 3) > 1", 0, 0)
call nearscalar("@ones(2, 2) = @ones(2, 3)", 0, 0)
