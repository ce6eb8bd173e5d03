' TRACE shows the iterations of the traced variables in the latest solve:
' SETTRACE names them; TRACE with arguments points at SETTRACE. A change of
' the model's text forgets the trace; looking at the model does not.
include _model_checks

wfcreate(wf=trace) u 6
series g = @trend
series cons = 0
series y = 0
model m1
m1.append cons = 10 + 0.5 * y
m1.append y = cons + g
freeze(t0) m1.trace
call sametext("no trace yet", t0(1, 1), "Most recent solve had no traced variables or model has changed since last solve")
m1.settrace y
m1.solveopt(o=g)
m1.solve
freeze(t1) m1.trace
call sametext("header", t1(1, 1), "Date")
call sametext("traced column", t1(1, 4), "Y")
call sametext("first observation", t1(2, 1), "1")
call fails("m1.trace y", "SETTRACE variable list")
freeze(v1) m1.eqs
freeze(s1) m1.spec
freeze(t2) m1.trace
call sametext("the trace after the views", t2(1, 4), "Y")
m1.append z = y
freeze(t3) m1.trace
call sametext("the trace after an edit", t3(1, 1), "Most recent solve had no traced variables or model has changed since last solve")
