' expect: Database already exists:
' DBCREATE on a database that is open reports it and makes nothing new.
dbcreate ledger
if @fileexist("ledger.tdb") = 0 then seterr "DBCREATE made no ledger.tdb"
endif
dbcreate ledger ' stops here
