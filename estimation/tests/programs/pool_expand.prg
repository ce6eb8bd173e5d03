' @EXPAND in pool equations: one dummy per value combination taken across
' the members, only where the equation's variables have values. Least
' squares on a full set of dummies gives the category means (worked out by
' hand below); with a constant, the differences from the dropped category.
wfcreate u 6
include _pool_checks
pool p1 _a _b _c
series y_c = na
series d_c = 9
series f_a = 1
series f_b = 2
series f_c = 3
series y_a = @trend + 1
series y_b = @trend + 7
series d_a
d_a(1) = 1
d_a(2) = 1
d_a(3) = 2
d_a(4) = 2
d_a(5) = 1
d_a(6) = 2
series d_b
d_b(1) = 2
d_b(2) = 3
d_b(3) = 3
d_b(4) = 2
d_b(5) = 3
d_b(6) = 3
series k
k(1) = 1
k(2) = 1
k(3) = 1
k(4) = 2
k(5) = 2
k(6) = 2
' Category means of y over the observed members: D 1 -> 8/3 (_A at 1, 2,
' 5), 2 -> 6 (_A at 3, 4, 6 and _B at 1, 4), 3 -> 10 (_B at 2, 3, 5, 6).
' _C has no y: its D value 9 makes no dummy (it would be a column of zeros).

p1.ls y? @expand(d?)
call nearscalar("p1.@ncoef", 3, 0)
call nearscalar("c(1)", 8 / 3, 1e-12)
call nearscalar("c(2)", 6, 1e-12)
call nearscalar("c(3)", 10, 1e-12)
freeze(t1) p1.output
call outputhas("t1", "D?=1")
call outputhas("t1", "D?=3")

' Dropping the first (smallest) category or a named one.
p1.ls y? c @expand(d?,@dropfirst)
call nearscalar("p1.@ncoef", 3, 0)
call nearscalar("c(1)", 8 / 3, 1e-12)
call nearscalar("c(2)", 6 - 8 / 3, 1e-12)
call nearscalar("c(3)", 10 - 8 / 3, 1e-12)
p1.ls y? c @expand(d?,@drop(2))
call nearscalar("c(1)", 6, 1e-12)
call nearscalar("c(2)", 8 / 3 - 6, 1e-12)
call nearscalar("c(3)", 10 - 6, 1e-12)
' Two keys: (1,1) (2,1) on _A, (2,2) (3,2) on _B; every D=2 goes.
p1.ls y? c @expand(d?,f?,@drop(2,*))
call nearscalar("p1.@ncoef", 3, 0)

' An ordinary series: the first member's values make the same dummies for
' every member (K 1 -> mean 5, K 2 -> mean 8).
p1.ls y? @expand(k)
call nearscalar("p1.@ncoef", 2, 0)
call nearscalar("c(1)", 5, 1e-12)
call nearscalar("c(2)", 8, 1e-12)

' The errors.
call poolfails("p1.ls y? c @expand(d?,f?,@drop(1))", "Too few arguments in @DROP statement")
call poolfails("p1.ls y? c @expand(@dropfirst)", "Illegal @EXPAND arguments")
f_a(1) = 1.5
call poolfails("p1.ls y? @expand(f?)", "Attempt to @EXPAND a series with non-integer values")
