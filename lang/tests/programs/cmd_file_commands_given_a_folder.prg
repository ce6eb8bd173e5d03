' Every command that reads or writes a file, given a folder, fails with a
' message that names it, and the program goes on: EDIT of a folder once
' ended the process.
include _fn_checks
shell mkdir sub sub.txt sub.csv sub.wf1 sub.tdb sub.prg sub.png
call fails("edit .", "- Is a directory")
call fails("edit sub", "/sub - Is a directory")
call fails("open sub.txt", "/sub.txt - Is a directory")
call fails("run sub", "sub.prg - Is a directory")
call fails("wfopen sub.csv", "sub.csv")
call fails("wfopen sub", "sub.wf1")
call fails("dbopen sub", "sub.tdb")
wfcreate u 3
series x = 1
matrix m = 1
table t
graph g.line x
call fails("open(t=text) sub.txt", "/sub.txt - Is a directory")
call fails("read sub.csv", "sub.csv")
call fails("import sub.csv", "sub.csv")
call fails("pageload sub", "sub.wf1")
call fails("wfsave sub", "sub.wf1 - Is a directory")
call fails("pagesave sub", "sub.wf1 - Is a directory")
call fails("write sub.txt x", "sub.txt - Is a directory")
call fails("m.write sub.txt", "sub.txt - Is a directory")
call fails("t.save sub.csv", "sub.csv - Is a directory")
call fails("g.save(t=png) sub", "sub.png")
call fails("store(d=sub) x", "sub.tdb")
call fails("fetch(d=sub) x", "sub.tdb")
call fails("dbcreate sub", "sub.tdb")
call fails("dbcopy sub sub2", "sub.tdb")
call fails("dbpack sub", "sub.tdb")
call fails("dbdelete sub", "sub.tdb")
if @isobject("x") = 0 or x(2) <> 1 then
  call fail("a failing file command changed the page")
endif
