' A STORE stops at an object the database cannot keep: an intraday series
' into a database of the older format fails, the objects stored before it
' stay and those after it are not stored, the failing one is not there,
' and the database is whole: a pack (which checks every block and link
' first) succeeds and every object kept reads back with its values.
include _db_checks
dbcreate(type=6) older
wfcreate(wf=w) h(1-5, 9:00-17:00) 1/3/2000 1/4/2000
for !i = 1 to 30
  matrix(2, 3) m!i = !i
next
series hs = @trend
setmaxerrs 2
store(d=older) m1 m2 m3 hs m4 m5
%m = @lasterrstr
clearerrs
setmaxerrs 1
if @instr(%m, "too old to support intraday data") = 0 then seterr "the failing object says [" + %m + "]"
endif
call sametext("objects kept", @upper(@trim(@wlookup("older::*"))), "M1 M2 M3")
' The hold goes on working after the failure: a STORE of many objects.
store(d=older) m4 m5 m6 m7 m8 m9 m10 m11 m12 m13 m14 m15 m16 m17 m18 m19 m20 m21 m22 m23 m24 m25 m26 m27 m28 m29 m30
dbpack older
call sametext("no intraday series", @wlookup("older::hs"), "")
wfcreate(wf=back) u 10
fetch(d=older) m*
!bad = 0
for !i = 1 to 30
  if @rows(m!i) <> 2 or @columns(m!i) <> 3 or @sum(m!i) <> 6 * !i then
    !bad = !bad + 1
  endif
next
call is("matrices read back whole", !bad, 0)
call is("objects in the database", @wcount(@wlookup("older::*")), 30)
