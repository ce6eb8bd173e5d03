' DELETE and RENAME of database entries: patterns go through the entries
' that match (no question while a program runs), D= names the database.
wfcreate a 2000 2002
dbcreate db1
series a1 = 1
series a2 = 2
series b1 = 3
series c1 = 4
store(d=db1) a1 a2 b1 c1
delete db1::a*
%got = @upper(@trim(@wlookup("db1::*")))
if %got <> "B1 C1" then seterr "after DELETE db1 holds " + %got
endif
' Renamed entries keep their places in the database.
rename db1::b* z*
rename(d=db1) c1 y1
%got = @upper(@trim(@wlookup("db1::*")))
if %got <> "Z1 Y1" then seterr "after RENAME db1 holds " + %got
endif
delete(d=db1) y1
if @upper(@trim(@wlookup("db1::*"))) <> "Z1" then seterr "DELETE(D=) left Y1"
endif
