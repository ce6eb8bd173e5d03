' A STORE of many objects is one change of the database: all 400 series
' come back whole, with those written over replaced; a STORE that stops at a
' name the page lacks keeps the objects stored before it; a FETCH of them
' all reads each once, and a STORE that follows finds the database as the
' fetch left it (its handle open for reading stood aside for the writer).
include _db_checks
wfcreate a 1901 2000
dbcreate bank
for !i = 1 to 400
  series s!i = !i * 1000 + @trend
next
store(d=bank) s1 s2 s3
s2 = -1
store(o, d=bank) s*
%all = @wlookup("bank::s*")
call is("objects stored", @wcount(%all), 400)
wfcreate(wf=back) a 1901 2000
fetch(d=bank) s*
!bad = 0
for !i = 1 to 400
  series dif = s!i - (!i * 1000 + @trend)
  if !i = 2 then
    dif = s!i + 1
  endif
  if @sum(@abs(dif)) <> 0 or @obs(s!i) <> 100 then
    !bad = !bad + 1
  endif
next
call is("series fetched whole", !bad, 0)

' The objects before a missing name are stored, those after it are not.
series kept1 = 1
series kept2 = 2
series after = 3
setmaxerrs 2
store(d=bank) kept1 kept2 nosuch after
%m = @lasterrstr
clearerrs
setmaxerrs 1
if @instr(%m, "NOSUCH is not defined") = 0 then seterr "the missing name says [" + %m + "]"
endif
call sametext("kept objects", @upper(@trim(@wlookup("bank::kept*"))), "KEPT1 KEPT2")
call sametext("the object after", @wlookup("bank::after"), "")
delete kept1 kept2
fetch(d=bank) kept1 kept2 s400
call is("kept2", @elem(kept2, "1950"), 2)
' A store right after a fetch of the same database.
s400 = 7
store(o, d=bank) s400
delete s400
fetch(d=bank) s400
call is("s400 rewritten", @elem(s400, "1950"), 7)
