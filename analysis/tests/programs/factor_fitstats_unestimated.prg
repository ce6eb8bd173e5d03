' expect: estimates are not valid
' The fit summary needs estimates.
wfcreate u 10
factor e
freeze(t) e.fitstats ' stops here
