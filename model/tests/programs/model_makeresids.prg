' MAKERESIDS evaluates each equation's residual at the active scenario's
' series: at the actuals the residual of y = 1 + 2x is y - 1 - 2x; after a
' baseline solve the baseline's residuals vanish (up to the solve's seven
' digits).
include _model_checks

wfcreate(wf=resids) u 8
series x = @trend
series y = 3 * x + @cos(@trend)
series z = 1
model m1
m1.append y = 1 + 2 * x
m1.append z = y - x
m1.scenario "Actuals"
m1.makeresids
for !t = 1 to 8
  %d = @str(!t)
  call near("y_r at " + %d, @elem(y_r, %d), @elem(y, %d) - 1 - 2 * (!t - 1), 1e-12)
  call near("z_r at " + %d, @elem(z_r, %d), 1 - @elem(y, %d) + (!t - 1), 1e-12)
next
m1.scenario "Baseline"
m1.solve
m1.makeresids
for !t = 1 to 8
  call near("baseline y_r at " + @str(!t), @elem(y_r, @str(!t)), 0, 1e-5)
next
