' A table of an ODBC file data source loads with the columns its @KEEP
' names, read through a query of them; a view loads like a table. The
' values are those sales_db.sql stores.
wfopen data/sales.dsn obs @keep id value
if @trim(@wlookup("*")) <> "id value" or @obssmpl <> 2 then
  seterr "obs gives [" + @wlookup("*") + "] over " + @str(@obssmpl)
endif
if @elem(value, "1") <> 2.5 or @elem(value, "2") <> -0.125 then
  seterr "obs gives other values"
endif
wfopen data/sales.dsn recent
if @trim(@wlookup("*")) <> "id name" or @obssmpl <> 1 or @elem(name, "1") <> "cpi" then
  seterr "recent gives [" + @wlookup("*") + "] over " + @str(@obssmpl)
endif
