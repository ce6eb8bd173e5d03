' PAGESAVE(TYPE=ODBC) names a data source as WFOPEN(TYPE=ODBC) does: the
' name is the data source (here a connection text for SQLite's driver), not
' a workfile file in the current folder. The saved table reads back with
' the page's values.
include ../../../lang/tests/programs/_fn_checks
shell cp data/independent/first_days.db saved.db
wfopen(type=odbc) "DRIVER=libsqlite3odbc.so;Database=saved.db" days
pagesave(type=odbc) "DRIVER=libsqlite3odbc.so;Database=saved.db" copied
wfopen(type=odbc) "DRIVER=libsqlite3odbc.so;Database=saved.db" copied
if @obssmpl <> 3 or id(3) <> 3 or @datestr(day(2), "YYYY-MM-DD") <> "0099-12-31" then
  call fail("the saved table gives " + @str(@obssmpl) + " rows, " + @datestr(day(2), "YYYY-MM-DD"))
endif
