' STORE(P) onto an object the database already holds stores nothing and
' reports nothing; STORE(O) writes over it.
wfcreate a 2000 2004
dbcreate keep
series x = 1
store(d=keep) x
x = 2
store(p) keep::x
delete x
fetch keep::x
if @elem(x, "2002") <> 1 then seterr "STORE(P) wrote over the stored series"
endif
x = 3
store(o) keep::x
delete x
fetch keep::x
if @elem(x, "2002") <> 3 then seterr "STORE(O) did not write over it"
endif
