' expect: is not defined
' STORE of a name the page does not have.
wfcreate a 2000 2004
dbcreate empty
store(d=empty) missing ' stops here
