' A declaration whose name carries an index sets that element and no other,
' as the assignment without the word does, or is refused and changes
' nothing: SERIES and ALPHA set one observation (a new series is made first,
' NA elsewhere), the matrix words one element. A form the series language
' solves (LOG(Y) = X) still fills the whole series.
include _fn_checks
wfcreate a 2000 2009
series z = @trend
series z(3) = 5
' 0 + 1 + 5 + 3 + ... + 9: only the third observation changed.
call nearscalar("@sum(z)", 48, 0)
call nearscalar("z(3)", 5, 0)
!i = 3
series z(!i + 1) = z(3) * 10
call nearscalar("z(4)", 50, 0)
call nearscalar("@obs(z)", 10, 0)
series fresh(2) = 7
call nearscalar("@obs(fresh)", 1, 0)
call nearscalar("fresh(2)", 7, 0)

alpha a = "k"
alpha a(2) = "x" + a(1)
call textscalar("a(2)", "xk")
call textscalar("a(3)", "k")
alpha b(10) = "last"
call textscalar("b(10)", "last")
call textscalar("b(9)", "")

vector(3) v = 1
vector v(2) = 4
call nearscalar("@sum(v)", 6, 0)
rowvector(3) r = 1
rowvector r(3) = 4
call nearscalar("@sum(r)", 6, 0)
coef(3) c1 = 1
coef c1(1) = 4
call nearscalar("@sum(c1)", 6, 0)
matrix(2, 2) m = 1
matrix m(1, 2) = 3
call nearscalar("@sum(m)", 6, 0)
sym(2) s = 1
sym s(2, 1) = 3
call nearscalar("@sum(s)", 8, 0)
svector(3) sv
svector sv(2) = "q"
call textscalar("sv(2)", "q")
table(2, 2) tb
table tb(1, 2) = "cell"
call textscalar("tb(1, 2)", "cell")

' Refused: an index outside the page leaves the series as it was, and no
' new one behind.
call fails("series z(11) = 1", "(11,1) is not a valid index")
call fails("series z(0) = 1", "(0,1) is not a valid index")
call fails("series none(11) = 1", "(11,1) is not a valid index")
call fails("alpha a(0) = ""x""", "(0,1) is not a valid index")
call nearscalar("@sum(z)", 95, 0)
if @isobject("none") then
  call fail("a refused declaration left the series NONE")
endif
call fails("series a(2) = 1", "already exists and is of the wrong type")
call fails("scalar sc(1) = 3", "Unable to reference individual elements")

series y = 2
series x = 1
series log(y) = x
call nearscalar("@sum(y)", 10 * @exp(1), 1e-12)
