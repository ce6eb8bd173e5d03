' XGET takes any R expression, not only a name: an element of a list, a
' block of a matrix and an arithmetic result come in as R computes them
' (values by hand: matrix(1:6, 2)[, 2:3] is 3 5 over 4 6).
include ../../../lang/tests/programs/_fn_checks
wfcreate u 5
xopen(type=r, nolog)
xrun "x <- list(a = c(1, 2, 3, 4, 5), b = 2)"
xrun "m <- matrix(1:6, 2)"
xget(name=va, type=vector) x$a
xget(name=mb) m[, 2:3]
xget(name=s3) sum(x$a) * x$b
xget(name=sa) x[["a"]][4:5]
' R's "!" (not) is no program variable: the words after it reach R as
' written, whatever their case.
xrun a <- !isTRUE(FALSE)
xrun b <- nchar(deparse(quote(!is.na(x)))) * (deparse(quote(!is.na(x))) == "!is.na(x)")
xget(name=nota) a
xget(name=notb) b
xclose
call nearmatrix("va", 5, 1, "1 2 3 4 5", 0)
call nearmatrix("mb", 2, 2, "3 5 4 6", 0)
call near("s3", 30, 0)
call nearmatrix("sa", 2, 1, "4 5", 0)
call near("nota", 1, 0)
call near("notb", 9, 0)
