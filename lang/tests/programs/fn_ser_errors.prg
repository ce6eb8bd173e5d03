' The mistakes most likely with the statistics of series: a text where a
' number is wanted, a missing or wrong second series, a sample argument
' that is not a sample, an observation off the page, a name that is not
' defined. Each fails with its own message, as a scalar and in a series,
' and the program goes on.
include _fn_checks
wfcreate a 2001 2012
series x = @trend
series y = x^2
alpha a = "t"
matrix(2, 2) m = 1
group g x y
svector(4) sv
scalar sc = 2

call fails("scalar z = @mean(a)", "ALPHA A sent to function which operates on a matrix")
call fails("series zs = @mean(a)", "Numeric operator applied to string data function @MEAN")
call fails("scalar z = @mean(sv)", "SVECTOR SV sent to function which operates on a matrix")
call fails("scalar z = @mean(x, y)", "Too many arguments")
call fails("series zs = @mean()", "Incorrect number of arguments for @MEAN function")
call fails("scalar z = @mean(x(na))", "NA used as index")
call fails("scalar z = @mean(nosuch)", "NOSUCH is not defined")
call fails("series zs = @mean(nosuch)", "NOSUCH is not defined")
call fails("series zs = @mean(x, ""nonsense"")", "Illegal date NONSENSE")

call fails("scalar z = @cor(x)", "More arguments required")
call fails("series zs = @cor(x)", "Syntax error")
call fails("scalar z = @cor(x, a)", "ALPHA A sent to a function which is expecting a series")
call fails("series zs = @cor(x, a)", "Bad argument to function")
call fails("scalar z = @cor(x, y, x)", "SERIES X sent to a function which is expecting a sample")
call fails("scalar z = @cor(sc, x)", "SCALAR SC is an invalid object type for this function")
call fails("matrix zm = @covs(g, x)", "SERIES X sent to a function which is expecting a sample")
call fails("scalar z = @rmse(x, m)", "MATRIX M sent to function which operates on a series")
call fails("series zs = @rmse(x, m)", "Bad argument to function")

call fails("scalar z = @elem(x, ""2020"")", "index is out of range")
call fails("series zs = @elem(x, ""2020"")", "2020 is out of range in @ELEM")

' a string vector has dimensions but no statistics
call nearscalar("@rows(sv)", 4, 0)
call nearscalar("@columns(sv)", 1, 0)
