' Add factors at work: an intercept shift adds its value to the equation,
' a variable shift to the endogenous variable (so y = f(y - a) + a); an NA
' value shifts nothing. ADDINIT sets them: zero, so that each equation
' holds at the actuals (solving then gives the actuals back), or to the
' baseline where a scenario overrides them.
include _model_checks

wfcreate(wf=addfactors) u 8
series x = @trend
series y = 3 * x + @sin(@trend)
series z = 0
model m1
m1.append y = 1 + 2 * x
m1.append z = 0.5 * z + y + x
m1.addassign @stochastic
y_a = 10
y_a(2) = na
m1.solve
call near("y_0 shifted at 3", @elem(y_0, "3"), 1 + 2 * 2 + 10, 1e-10)
call near("y_0 unshifted where NA", @elem(y_0, "2"), 1 + 2 * 1, 1e-10)
' z = 0.5 z + y + x with z_a NA: z = 2 (y + x).
call near("z_0 at 3", @elem(z_0, "3"), 2 * (15 + 2), 1e-8)

' A variable shift: z - a = 0.5 (z - a) + y + x, so z = 2 (y + x) + a.
m1.addassign(v, c) z
z_a = 100
m1.solve
call near("z_0 variable shift", @elem(z_0, "3"), 2 * (15 + 2) + 100, 1e-8)

' ADDINIT(v=n): the factors close each equation at the actuals.
m1.addinit(v=n) @all
for !t = 1 to 8
  %d = @str(!t)
  call near("y_a at " + %d, @elem(y_a, %d), @elem(y, %d) - 1 - 2 * @elem(x, %d), 1e-9)
next
m1.solve
for !t = 1 to 8
  %d = @str(!t)
  ' Solutions are rounded to seven digits.
  call near("y_0 back at actuals " + %d, @elem(y_0, %d), @elem(y, %d), 1e-5)
  call near("z_0 back at actuals " + %d, @elem(z_0, %d), @elem(z, %d), 1e-5)
next
m1.addinit @all
call same("zeroed y_a", @elem(y_a, "5"), 0)

' Baseline values need overrides in the active scenario; missing
' baselines are named.
m1.scenario(n, a=_s) "Shock"
m1.override y_a
series y_a_s = 7
m1.addinit(v=b) y
call same("override set to the baseline", @elem(y_a_s, "4"), 0)
delete y_a
call fails("m1.addinit(v=b) y", "Baseline series not found: Y_A")
call fails("m1.addinit x", "is not endogenous")
