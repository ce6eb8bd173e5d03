' DB opens a database and creates it when it is missing; the file keeps the
' case of its name, and opening it again finds the same database.
db Sales
if @fileexist("Sales.tdb") = 0 then seterr "DB made no Sales.tdb"
endif
db Sales as sls
dbopen Sales
if @wlookup("sales::*") <> "" then seterr "a new database lists objects"
endif
