' STORE(M) of 2000Q1-2004Q4 into a stored 1995Q1-2001Q4 series keeps the
' stored values before 2000Q1 and takes the new ones from there, NA included.
include _db_checks
wfcreate q 1995q1 2004q4
dbcreate merged
series x = na
smpl 1995q1 2001q4
x = 100 + @trend
smpl @all
store merged::x
delete x
series x = na
smpl 2000q1 2004q4
x = -@trend
smpl 2002q2 2002q2
x = na
smpl @all
store(m) merged::x
delete x
fetch merged::x
call is("x at 1995q1", @elem(x, "1995q1"), 100)
call is("x at 1999q4", @elem(x, "1999q4"), 119)
call is("x at 2000q1", @elem(x, "2000q1"), -20)
call isna("x at 2002q2", @elem(x, "2002q2"))
call is("x at 2004q4", @elem(x, "2004q4"), -39)
' A table that exists is written over by a merge store.
table t
t(1, 1) = "first"
store merged::t
t(1, 1) = "second"
store(m) merged::t
delete t
fetch merged::t
if t(1, 1) <> "second" then seterr "STORE(M) did not write over the table"
endif
