' CONTROL finds the control path that makes the target's solution follow a
' trajectory: with y = 20 + 2g (a simultaneous pair) the control is
' (path - 20) / 2; with a one-period lag, y = 2 g(-1) + x, the control at t
' is (path(t+1) - x) / 2, the last observation left as it was.
include _model_checks

wfcreate(wf=controls) u 20
series g = 1
series cons = 0
series y = 0
series ypath = 50 + @trend
model m1
m1.append cons = 10 + 0.5 * y
m1.append y = cons + g
m1.control g y ypath
for !t = 1 to 20
  %d = @str(!t)
  call near("g_0 at " + %d, @elem(g_0, %d), (@elem(ypath, %d) - 20) / 2, 1e-8)
  call near("y_0 at " + %d, @elem(y_0, %d), @elem(ypath, %d), 1e-8)
next
' The actual control is left alone.
call same("g at 5", @elem(g, "5"), 1)

series x = 3
series h = 0
series z = 0
model m2
m2.append z = 2 * h(-1) + x
m2.control h z ypath
call same("h_0 at 1", @elem(h_0, "1"), 0)
for !t = 2 to 19
  %d = @str(!t)
  call near("lagged h_0 at " + %d, @elem(h_0, %d), (@elem(ypath, @str(!t + 1)) - 3) / 2, 1e-8)
next
call same("h_0 at 20", @elem(h_0, "20"), 0)

' A missing trajectory value leaves the control missing there only.
series gap = ypath
gap(7) = na
delete g_0
m1.control g y gap
call same("g_0 at the gap", @elem(g_0, "7"), na)
call near("g_0 after the gap", @elem(g_0, "8"), (@elem(ypath, "8") - 20) / 2, 1e-8)

call fails("m1.control y g ypath", "Y is endogenous.  Control variables must be exogenous")
call fails("m1.control g g ypath", "G is exogenous. Target variables must be endogenous")
call fails("m1.control g y", "No Trajectory Series specified")
call fails("m1.control g y nosuch", "NOSUCH was not found")

' A target the control does not move has no control path: nothing is
' computed, which a program hears as missing data.
series k = 1
series w = 0
model m3
m3.append w = x + 0 * k
call fails("m3.control k w ypath", "Unable to compute due to missing data")
