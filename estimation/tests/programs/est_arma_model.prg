' The bracketed ARMA term inside a model equation: a dynamic solve forecasts
' the disturbance from the solve sample's start, a static one reads the
' actual disturbances (closed forms for AR(1)); the model of an ARMA(1,1)
' equation solves to the equation's own dynamic forecast and fit. Solved
' values are rounded to seven digits, hence the tolerances.
include ../../../lang/tests/programs/_fn_checks
include _arma_reference

model m
m.append y = 1 + 0.5*x + [ar(1)=0.6]
smpl 141 150
m.solve
smpl @all
!u140 = @elem(y, "140") - 1 - 0.5 * @elem(x, "140")
for !t = 141 to 150
  %t = @str(!t)
  call within("dynamic at " + %t, @elem(y_0, %t), 1 + 0.5 * @elem(x, %t) + 0.6 ^ (!t - 140) * !u140, 1e-6)
next
m.solveopt(d=s)
smpl 141 150
m.solve
smpl @all
for !t = 141 to 150
  %t = @str(!t)
  %s = @str(!t - 1)
  !want = 1 + 0.5 * @elem(x, %t) + 0.6 * (@elem(y, %s) - 1 - 0.5 * @elem(x, %s))
  call within("static at " + %t, @elem(y_0, %t), !want, 1e-6)
next

' The equation's model.
equation eqa.ls y c x ar(1) ma(1)
eqa.makemodel(mm)
smpl 141 150
eqa.forecast(d) fd
eqa.fit fs
mm.solve
series dd = y_0 - fd
mm.solveopt(d=s)
mm.solve
series ds = y_0 - fs
call within("dynamic solve less forecast", @max(@abs(dd)), 0, 1e-5)
call within("static solve less fit", @max(@abs(ds)), 0, 1e-5)
call within("solved observations", @obs(ds), 10, 0)
smpl @all
