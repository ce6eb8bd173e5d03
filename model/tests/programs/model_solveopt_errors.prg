' SOLVEOPT refuses values out of range, and a bad value does not stop
' the options after it.
include _model_checks

wfcreate(wf=opts) u 10
series x = 1
model m1
m1.append x = 0.5 * x(-1) + 1
call fails("m1.solveopt(c=0.2)", "Convergence out of range")
call fails("m1.solveopt(m=0)", "Number of iterations out of range")
call fails("m1.solveopt(g=0)", "Bad solve option")
call fails("m1.solveopt(g=x)", "Bad solve option")
call fails("m1.solveopt(o=q, d=s)", "Bad solve option")
m1.solveopt(c=1e-15)
