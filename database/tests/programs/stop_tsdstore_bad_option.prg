' expect: Invalid argument
' The only option of TSDSTORE is F=file.
wfcreate a 2000 2004
series x = 1
tsdstore(x) x ' stops here
