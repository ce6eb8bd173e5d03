' An override list may name its variables by pattern: "g*" overrides G1
' and G2 but not the endogenous Y. With y = g1 + g2 + h and the scenario
' series g1_h = g1 + 1, g2_h = g2 + 2, y_h is the baseline's y plus 3.
include _model_checks

wfcreate(wf=patterns) u 6
series g1 = @trend
series g2 = 2 * @trend
series h = 1
series y = 0
series g1_h = g1 + 1
series g2_h = g2 + 2
model m1
m1.append y = g1 + g2 + h
m1.scenario(n, a=_h) "High"
m1.override g*
m1.solve
for !t = 1 to 6
  %d = @str(!t)
  call near("y_h at " + %d, @elem(y_h, %d), 3 * (!t - 1) + 1 + 3, 1e-9)
next
