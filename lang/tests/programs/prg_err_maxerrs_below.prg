' expect: Maximum errors exceeded.  Use setmaxerrs to increase the maximum number of errors in your program
' SETMAXERRS below the errors already counted is an error, which stops the
' program.
wfcreate u 2
setmaxerrs 4
scalar a = z1
scalar b = z2
setmaxerrs 1 ' stops here
