' expect: Database not found:
' DBOPEN only opens: a database that is not there stops the program and
' nothing is made.
dbopen nowhere ' stops here
seterr "DBOPEN went on past a missing database"
