' expect: estimates are not valid
' The eigenvalue view needs estimates.
wfcreate u 10
factor e
freeze(t) e.eigen(source=reduced) ' stops here
