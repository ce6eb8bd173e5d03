' A forward-looking equation x = 0.5 x(1) + z is solved over the whole
' sample: with the actual after the sample (10) the solution is
' 2 + 8 * 0.5^(20 - t); holding the level after the sample gives 2
' everywhere; one pass is not enough (no convergence).
include _model_checks

wfcreate(wf=forward) u 20
series z = 1
series x = 10
model m1
m1.append x = 0.5 * x(1) + z
m1.solveopt(m=100, c=1e-12)
m1.solve
for !t = 1 to 19
  call near("x_0 at " + @str(!t), @elem(x_0, @str(!t)), 2 + 8 * 0.5 ^ (20 - !t), 1e-6)
next
' The last observation, asked for but left out for the lead, is NA.
call same("x_0 after the sample", @elem(x_0, "20"), na)

m1.solveopt(t=l)
m1.solve
for !t = 1 to 19
  call near("level-held x_0 at " + @str(!t), @elem(x_0, @str(!t)), 2, 1e-5)
next

m1.solveopt(t=u, m=1)
call fails("m1.solve", "Convergence not achieved")
m1.solveopt(m=100, d=s)
call fails("m1.solve", "Static solves not allowed for models that require forward solution")
