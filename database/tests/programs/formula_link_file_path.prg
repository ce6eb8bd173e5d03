' A formula naming an entry of a database file by its path links the series
' to it; the path keeps its case through a save, a load and a refresh.
include _db_checks
wfcreate(wf=stored) q 2000 2001
dbcreate Macro.tdb
series gdp = @trend
store(d=Macro.tdb) gdp
wfcreate(wf=using) q 2000 2001
frml x = Macro.tdb::gdp
call is("the link's first fetch", @elem(x, "2001q2"), 5)
wfsave linked.wf1
close linked

wfselect stored
series gdp = 10 * @trend
' D= spelled with blanks around "=" keeps the path's case too
store(D = Macro.tdb, o) gdp
wfopen linked.wf1
call is("kept as saved", @elem(x, "2001q2"), 5)
pagerefresh x
call is("refreshed from the file", @elem(x, "2001q2"), 50)
