' expect: Not available with this estimation method
' WHITE of a two-stage least-squares equation stops the program: the
' heteroskedasticity tests cover least squares only.
wfcreate u 20
series x = @obsnum
series z = @sqrt(x)
series y = x + @sin(x)
equation eq1.tsls y c x @ z
freeze(t1) eq1.white ' stops here
