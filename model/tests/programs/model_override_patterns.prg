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

' The other readers of the override list take the pattern as well: the
' override list member, the output groups' series names, the add factors
' and the shocked exogenous inputs of a stochastic solve.
%o = m1.@overridelist("@active")
call sametext("override list member", %o, "G1_H G2_H ")
' (An empty text compares as missing, so the words are counted too.)
call same("override list member words", @wcount(%o), 2)
m1.makegroup grp @exog
%names = grp.@members
call sametext("exogenous outputs", %names, "G1_H G2_H H ")

' An add factor overridden by pattern: ADDINIT(V=B) sets its override
' series to the baseline factor.
m1.addassign @all
' At the actives the equation reads the override series the pattern names:
' y_h = g1_h + g2_h + h already, so the factor is zero.
m1.addinit(v=a) y
call near("add factor at the actives", @elem(y_a, "4"), 0, 1e-9)
m1.addinit @all
series y_a_h = 7
m1.override *_a
m1.addinit(v=b) y
call same("add factor override set to the baseline", @elem(y_a_h, "4"), 0)

' A shocked input overridden by pattern is shocked around its override
' series in the active scenario: with the same draws in both scenarios the
' deviation of y = 1 + 2 g is exactly twice g_h - g.
wfcreate(wf=shocked) u 40
series g = @trend
series g_h = g + 10
series y = 0
model m2
m2.append @identity y = 1 + 2 * g
m2.innov g 0.5
m2.scenario(n, a=_h) "High"
m2.override g*
m2.scenario(c) "Baseline"
m2.solveopt(s=s, a=t)
m2.stochastic(r=200)
smpl 31 40
m2.solve
smpl @all
call near("shocked deviation", @elem(y_h_0m, "35"), 20, 1e-8)
