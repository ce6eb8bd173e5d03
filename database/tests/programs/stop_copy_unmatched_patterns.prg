' expect: Invalid wildcard pattern
' COPY into a database with patterns that do not fit each other stops.
wfcreate a 2000 2002
dbcreate db1
series ga1 = 1
copy ga? db1::x*y* ' stops here
