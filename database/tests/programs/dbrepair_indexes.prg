' DBREPAIR rebuilds the index files of a database from its record file:
' with them removed FETCH cannot open the database, after the repair every
' stored object comes back with its values. A database that is not there
' and a missing name are refused.
include _db_checks
include ../../../lang/tests/programs/_fn_checks
wfcreate a 2000 2009
dbcreate macro
series x = @trend * 2
alpha names = "n" + @str(@trend)
store(d=macro) x names
close macro
delete x names
shell rm macro.e0 macro.e1a macro.e1b
call fails("fetch(d=macro) x", "macro.e0' does not exist")
dbrepair macro
fetch(d=macro) x names
call is("x at 2009", @elem(x, "2009"), 18)
if @elem(names, "2003") <> "n3" then seterr "alpha values lost in the repair"
endif
' A repair of a sound database changes nothing.
dbrepair macro
fetch(d=macro) x
call is("x at 2001 after a second repair", @elem(x, "2001"), 2)
call fails("dbrepair nosuch", "nosuch.tdb' does not exist")
call fails("dbrepair", "No Database was specified")
