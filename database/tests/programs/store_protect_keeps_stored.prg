' STORE(P) onto an object the database already holds stores nothing and
' reports nothing; STORE(O) writes over it.
include _db_checks
wfcreate a 2000 2004
dbcreate keep
series x = 1
store(d=keep) x
x = 2
store(p) keep::x
delete x
fetch keep::x
call is("x at 2002", @elem(x, "2002"), 1)
x = 3
store(o) keep::x
delete x
fetch keep::x
call is("x at 2002", @elem(x, "2002"), 3)
