' @CMEANS, the other spelling of @CMEAN: the mean of each column as a row
' vector, NAs left out of their column. @DIFFNORM(a, b [, floor]): the
' root of the sum of squares of d_i = |a_i - b_i| / max(floor, |a_i|, |b_i|),
' the floor 1e-7 unless given. The wanted values are worked by hand:
' columns (1, 2, 3) and (4, 5, NA) have means 2 and 4.5; for a = (1, 200)
' and b = (1.5, 100) the terms are 0.5/1.5 and 100/200, so the norm is
' sqrt(1/9 + 1/4) = sqrt(13)/6; with the floor 1000 both terms divide by
' 1000: sqrt(0.5^2 + 100^2)/1000.
include _fn_checks
wfcreate u 3
matrix(3, 2) m
m.fill 1, 2, 3, 4, 5, na
call nearmatrix("@cmeans(m)", 1, 2, "2 4.5", 1e-15)
call nearmatrix("@cmeans(@transpose(m))", 1, 3, "2.5 3.5 3", 1e-15)
call fails("scalar q = @cmeans(3)", "operates on a matrix")
call fails("vector q = @cmeans(m, m)", "Too many arguments")

vector a = @filledvector(2, 1)
a(2) = 200
vector b = @filledvector(2, 1.5)
b(2) = 100
call nearscalar("@diffnorm(a, b)", @sqrt(13) / 6, 1e-15)
call nearscalar("@diffnorm(b, a)", @sqrt(13) / 6, 1e-15)
call nearscalar("@diffnorm(a, b, 1000)", @sqrt(.25 + 10000) / 1000, 1e-15)
' Equal vectors are 0 apart; zeros against zeros divide by the floor alone.
call nearscalar("@diffnorm(a, a)", 0, 0)
vector z = @zeros(2)
call nearscalar("@diffnorm(z, z)", 0, 0)
' Against zeros with the default floor each term is |a_i| / |a_i| = 1.
call nearscalar("@diffnorm(a, z)", @sqrt(2), 1e-15)
' A coefficient vector is a vector too.
coef(2) cv = 1
call nearscalar("@diffnorm(cv, b)", @sqrt((.5 / 1.5) ^ 2 + (99 / 100) ^ 2), 1e-15)
vector(3) c3 = 1
call fails("scalar q = @diffnorm(a, c3)", "Sizes do not match in matrix function")
call fails("scalar q = @diffnorm(a, m)", "operates on a vector")
call fails("scalar q = @diffnorm(a, b, ""big"")", "Illegal sample specification")
call fails("scalar q = @diffnorm(a)", "More arguments required")
