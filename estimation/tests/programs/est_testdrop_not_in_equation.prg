' expect: Invalid specification
' TESTDROP of a series that is not a regressor of the equation stops the
' program with error 1912 naming it.
wfcreate u 20
series x = @obsnum
series z = @sqrt(x)
series y = x + @sin(x)
equation eq1.ls y c x
freeze(t1) eq1.testdrop z ' stops here
