' expect: Illegal specification
' ARCHTEST(0) stops the program: the ARCH test needs at least one lag.
wfcreate u 20
series x = @obsnum
series y = x + @sin(x)
equation eq1.ls y c x
freeze(t1) eq1.archtest(0) ' stops here
