' "T2 = T1" of two tables makes T2 a copy of T1: its size and every cell,
' texts and numbers; T1 changed afterwards leaves T2 as it was. A
' declaration "TABLE T3 = T1" does the same, and a table takes no matrix.
include ../../../data/tests/programs/_view_checks
wfcreate u 3
table(2, 3) t1
t1(1, 1) = "first"
t1(2, 3) = 5
table(4, 4) t2
t2(4, 4) = "gone"
t2 = t1
table t3 = t1
t1(1, 1) = "changed"
call celltext(t2, 1, 1, "first")
call cellnear(t2, 2, 3, 5, 0)
call celltext(t3, 1, 1, "first")
call cellnear(t3, 2, 3, 5, 0)
' T2 has T1's size: what its old fourth row held is gone
call celltext(t2, 4, 4, "")
t2 = t2
call celltext(t2, 1, 1, "first")
matrix(2, 2) m = 1
call fails("t2 = m", "MATRIX M assigned to table T2")
call celltext(t2, 1, 1, "first")
