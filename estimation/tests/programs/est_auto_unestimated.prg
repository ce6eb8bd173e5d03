' expect: Equation estimates are not valid
' AUTO on an equation that was declared but never estimated stops the
' program with error 53.
wfcreate u 10
series y = nrnd
equation eq1
freeze(t1) eq1.auto(2) ' stops here
