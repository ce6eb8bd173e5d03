' expect: Objects were not found:
' FETCH of three names with two missing fetches the one it finds and reports
' both missing names in one error.
wfcreate a 2000 2004
dbcreate few
series b = 4
store few::b
delete b
fetch(d=few) a b c ' stops here
