' The statistics of matrices, vectors and groups: every column statistic,
' one-number statistics over all the elements (NA left out, positions in
' storage order), covariances and correlations of columns and of group
' members (the rows with an NA left out), sorting and ranking of vectors,
' columns and rows, and reordering by a permutation. Values by hand and
' from Python's statistics module.
include _fn_checks
wfcreate a 2001 2006
matrix(4, 2) m
m.fill(b=r) 3, 1, na, 4, 1, 5, 9, 2
vector(5) v
v.fill 3, 1, 4, 1, 5
series x
x.fill 1, 2, na, 4, 5, 6
series y
y.fill 2, 1, 3, na, 8, 7
group g x y
sym(2) sy
sy.fill 4, 1, 9

' column statistics: a row vector, one element for each column
call nearmatrix("@csum(m)", 1, 2, "13 12", 0)
call nearmatrix("@csums(m)", 1, 2, "13 12", 0)
call nearmatrix("@cmean(m)", 1, 2, "13/3 3", 1e-15)
call nearmatrix("@cobs(m)", 1, 2, "3 4", 0)
call nearmatrix("@cnas(m)", 1, 2, "1 0", 0)
call nearmatrix("@cmin(m)", 1, 2, "1 1", 0)
call nearmatrix("@cmax(m)", 1, 2, "9 5", 0)
call nearmatrix("@cimin(m)", 1, 2, "3 1", 0)
call nearmatrix("@cimax(m)", 1, 2, "4 3", 0)
call nearmatrix("@cfirst(m)", 1, 2, "3 1", 0)
call nearmatrix("@clast(m)", 1, 2, "9 2", 0)
call nearmatrix("@cifirst(m)", 1, 2, "1 1", 0)
call nearmatrix("@cilast(m)", 1, 2, "4 4", 0)

' one number over all the elements; positions count in storage order
call nearscalar("@sum(m)", 25, 0)
call nearscalar("@obs(m)", 7, 0)
call nearscalar("@nas(m)", 1, 0)
call nearscalar("@mean(m)", 25 / 7, 1e-15)
call nearscalar("@median(m)", 3, 0)
call nearscalar("@quantile(m, 0.25)", 1.25, 1e-15)
call nearscalar("@imin(m)", 3, 0)
call nearscalar("@imax(m)", 4, 0)
call nearscalar("@first(m)", 3, 0)
call nearscalar("@last(m)", 2, 0)
call nearscalar("@ilast(m)", 8, 0)
call nearscalar("@sum(sy)", 15, 0)
call nearscalar("@mean(g)", 3.9, 1e-15)
call nearscalar("@nas(g)", 2, 0)
call nearscalar("@vars(v)", 3.2, 1e-15)
call nearscalar("@var(v)", 2.56, 1e-15)
call nearscalar("@stdevp(v)", 1.6, 1e-15)
call nearscalar("@skew(v)", 0.03515625, 1e-14)
call nearscalar("@kurt(v)", 9.2992 / 2.56 ^ 2, 1e-14)
call nearscalar("@prod(v)", 60, 0)
call nearscalar("@gmean(v)", 60 ^ (1 / 5), 1e-15)
call nearscalar("@hmean(v)", 5 / (1/3 + 1 + 1/4 + 1 + 1/5), 1e-15)
call nearscalar("@quantile(v, 0.5)", 3, 0)
scalar zq = @quantile(v, na)
if not @isna(zq) then
  call fail("@quantile(v, na) gives " + @str(zq))
endif

' covariances by n (@COV, @COVP) and n - 1 (@COVS), and correlations
call nearmatrix("@cov(m)", 2, 2, "312/27 -78/27 -78/27 78/27", 1e-14)
call nearmatrix("@cor(m)", 2, 2, "1 -0.5 -0.5 1", 1e-14)
call nearmatrix("@cov(g)", 2, 2, "4.25 5.75 5.75 9.25", 1e-14)
call nearmatrix("@covp(g)", 2, 2, "4.25 5.75 5.75 9.25", 1e-14)
call nearmatrix("@covs(g)", 2, 2, "5.666666666666667 7.666666666666667 7.666666666666667 12.333333333333334", 1e-14)
call nearmatrix("@cor(g)", 2, 2, "1 0.9170700562532349 0.9170700562532349 1", 1e-14)
sample s25 2001 2005
call nearmatrix("@cov(g, s25)", 2, 2, "78/27 132/27 132/27 258/27", 1e-14)
call nearscalar("@cov(v, @ones(5))", 0, 1e-15)
call nearscalar("@cor(v, v * -1 + 6)", -1, 1e-15)
call nearmatrix("@inner(g)", 2, 2, "66 86 86 118", 0)

' sorted copies (NA first in ascending order) and ranks
call nearmatrix("@sort(v)", 5, 1, "1 1 3 4 5", 0)
call nearmatrix("@sort(v, ""d"")", 5, 1, "5 4 3 1 1", 0)
call nearmatrix("@ranks(v)", 5, 1, "3 1.5 4 1.5 5", 0)
call nearmatrix("@ranks(v, ""a"", ""i"")", 5, 1, "3 1 4 2 5", 0)
call nearmatrix("@ranks(v, ""d"", ""f"")", 5, 1, "3 4 2 4 1", 0)
call nearmatrix("@ranks(v, ""a"", ""l"")", 5, 1, "3 2 4 2 5", 0)
call nearmatrix("@colsort(m)", 4, 2, "na 1 1 2 3 4 9 5", 0)
call nearmatrix("@rowsort(m)", 4, 2, "1 3 na 4 1 5 2 9", 0)
matrix(3, 2) k
k.fill(b=r) 3, 1, 2, 2, 3, 5
call nearmatrix("@colranks(k)", 3, 2, "2.5 1 1 2 2.5 3", 0)
call nearmatrix("@colranks(k, ""d"", ""f"")", 3, 2, "1 3 3 2 1 1", 0)
call nearmatrix("@rowranks(k)", 3, 2, "2 1 1.5 1.5 1 2", 0)

' reordered by a permutation that is its own inverse: rows, then columns
vector(4) p
p.fill 3, 2, 1, 4
call nearmatrix("@capplyranks(m, p)", 4, 2, "1 5 na 4 3 1 9 2", 0)
call nearmatrix("@capplyranks(m, p, 2)", 4, 2, "3 5 na 4 1 1 9 2", 0)
vector(2) q
q.fill 2, 1
call nearmatrix("@rapplyranks(m, q)", 4, 2, "1 3 4 na 5 1 2 9", 0)
