' A merging STORE over a stored object it cannot merge with writes the
' series over whole: a stored series of another frequency (the store a
' program makes by default) and a stored table (STORE(M)). Nothing of what
' was stored survives.
include _db_checks
wfcreate(wf=quarterly) q 1995q1 2001q4
dbcreate fallback
series x = 100 + @trend
store(d=fallback) x
' The monthly series: 2002m1-2003m12, -t (t counts months from 2000m1).
wfcreate(wf=monthly) m 2000m1 2003m12
series x = na
smpl 2002m1 2003m12
x = -@trend
smpl @all
store(d=fallback) x
table y
y(1, 1) = "stored"
store fallback::y
delete y
series y = 7 * @trend
store(m) fallback::y
wfcreate(wf=back) m 1995m1 2003m12
fetch(d=fallback) x y
call isna("x at 1995m1", @elem(x, "1995m1"))
call isna("x at 2001m12", @elem(x, "2001m12"))
call is("x at 2002m1", @elem(x, "2002m1"), -24)
call is("x at 2003m12", @elem(x, "2003m12"), -47)
if @isobject("y") = 0 then
  seterr "Y was not fetched"
endif
call is("y at 2000m1", @elem(y, "2000m1"), 0)
call is("y at 2003m12", @elem(y, "2003m12"), 329)
