' SOLVE writes the baseline's series (name_0) from closed forms: a
' simultaneous pair, a lagged equation solved dynamically (solved lags)
' and statically (actual lags, visited last to first), and a fit solve.
include _model_checks

wfcreate(wf=solves) u 20
series g = @trend
series cons = 0
series y = 0
model m1
m1.append cons = 10 + 0.5 * y
m1.append y = cons + g

' Each solver: Gauss-Seidel, Newton, Broyden.
for %o g n b
  m1.solveopt(o={%o})
  m1.solve
  for !t = 1 to 20
    %d = @str(!t)
    ' y = (10 + g) / (1 - 0.5)
    call near(%o + ": y_0 at " + %d, @elem(y_0, %d), 20 + 2 * (!t - 1), 1e-6)
    call near(%o + ": cons_0 at " + %d, @elem(cons_0, %d), 20 + (!t - 1), 1e-6)
  next
next
' The actuals are left alone.
call same("y at 3", @elem(y, "3"), 0)

series z = 1
series x = 4
model m2
m2.append x = 0.5 * x(-1) + z
m2.solveopt(d=d)
m2.solve
' Asked for, but before the lag window: NA.
call same("x_0 at 1", @elem(x_0, "1"), na)
for !t = 2 to 20
  ' x_t = 2 + (x_1 - 2) 0.5^(t - 1)
  call near("dynamic x_0 at " + @str(!t), @elem(x_0, @str(!t)), 2 + 2 * 0.5 ^ (!t - 1), 1e-6)
next
m2.solveopt(d=s)
m2.solve
for !t = 2 to 20
  call near("static x_0 at " + @str(!t), @elem(x_0, @str(!t)), 3, 1e-12)
next

' Fit: every equation on actuals, so cons_0 reads the actual y.
series y = 2
m1.solveopt(d=f)

m1.solve
call near("fit cons_0", @elem(cons_0, "7"), 11, 1e-12)
call near("fit y_0", @elem(y_0, "7"), 0 + 6, 1e-12)

' SOLVE as a command word reaches the same solve.
series y = 0
solve(d=d) m1
call near("solve m1: y_0", @elem(y_0, "4"), 26, 1e-6)

' An excluded variable keeps its actual value over the exclude sample and
' the solve carries on from it.
series x = 4
smpl 5 5
x = 100
smpl @all
m2.solveopt(d=d)
m2.append @exclude 5 5 x
m2.solve
call same("excluded x_0 at 5", @elem(x_0, "5"), 100)
call near("x_0 after the exclude", @elem(x_0, "6"), 51, 1e-6)
call near("x_0 before the exclude", @elem(x_0, "4"), 2 + 2 * 0.5 ^ 3, 1e-6)
