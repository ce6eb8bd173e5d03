' expect: estimates are not valid
' The matrix views need estimates.
wfcreate u 10
factor e
freeze(t) e.anticov ' stops here
