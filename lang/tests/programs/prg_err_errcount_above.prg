' expect: Maximum errors exceeded.  Use setmaxerrs to increase the maximum number of errors in your program
' SETERRCOUNT may set the count up to the limit but not above it.
setmaxerrs 3
seterrcount 3
seterrcount 4 ' stops here
