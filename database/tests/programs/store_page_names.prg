' STORE of objects named page\name: each is stored as its own page's, with
' that page's range, and fetched back by its frequency; a pattern that
' matches nothing there is named as written, and the store stops at it
' (the objects listed before it stay stored).
include _db_checks

wfcreate(wf=p, page=mon) m 2000m1 2000m12
series xm = @trend + 1
pagecreate(page=qtr) q 2000 2000
series xq = 10 * (@trend + 1)
scalar sc = 5
dbcreate pages
store(d=pages) mon\xm xq mon\x* sc
call sametext("the stored objects", @wsort(@lower(@wquery("pages", "name=*"))), "sc xm xq")
call sametext("the active page after STORE", @pagename, "QTR")
' Fetched into the quarters, the months are averaged: their page went with them.
fetch(d=pages) xm
call is("2000Q2 of the stored months", xm(2), (4 + 5 + 6) / 3)

setmaxerrs 2
store(d=pages) qtr\xq mon\nosuch sc
%message = @lasterrstr
setmaxerrs 1
clearerrs
if @instr(%message, "MON\NOSUCH is not defined") = 0 then
  seterr "a page\name that matches nothing gives [" + %message + "]"
endif
