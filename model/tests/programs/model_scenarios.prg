' Scenarios at work: a new scenario with its alias, an override of G
' by +10 read from G_H, the baseline as the alternate solved along
' (A=T), and the SCENARIO and OVERRIDE errors. With cons = 10 + 0.5 y and
' y = cons + g the multiplier of g on y is 1 / (1 - 0.5) = 2, on cons 1.
include _model_checks

wfcreate(wf=scen) u 12
series g = @trend
series cons = 0
series y = 0
series g_h = g + 10
model m1
m1.append cons = 10 + 0.5 * y
m1.append y = cons + g
call fails("m1.override g", "Overrides can not be placed in the Baseline or Actual scenarios")
m1.scenario(n, a=_h) "High"
m1.override g
m1.scenario(c) "Baseline"
m1.solveopt(a=t)
m1.solve
for !t = 1 to 12
  %d = @str(!t)
  call near("y_h at " + %d, @elem(y_h, %d), 20 + 2 * (!t - 1) + 20, 1e-6)
  call near("y_h - y_0 at " + %d, @elem(y_h, %d) - @elem(y_0, %d), 20, 1e-6)
  call near("cons_h - cons_0 at " + %d, @elem(cons_h, %d) - @elem(cons_0, %d), 10, 1e-6)
next
' The override series itself is untouched.
call same("g_h at 2", @elem(g_h, "2"), 11)

' Merging adds only what is not there; a bare OVERRIDE replaces.
m1.override(m) g z
m1.override g

' An exclude in the new scenario holds y at its actual.
m1.exclude y("3 4")
m1.exclude(m) y
m1.solve
call same("excluded y_h at 3", @elem(y_h, "3"), 0)

call fails("m1.scenario(n) ""High""", "Scenario already exists")
call fails("m1.scenario ""Nowhere""", "Scenario not found")
call fails("m1.scenario(n, a=_a) ""Bad""", "Illegal scenario alias")
call fails("m1.scenario(d) ""Baseline""", "Scenario is write protected")
m1.scenario(d) "High"
call fails("m1.scenario ""High""", "Scenario not found")

' The list members name the variables with the scenario's alias.
m1.scenario(n, a=_h) "High"
m1.override g
%m_list = m1.@endoglist("High")
call sametext("@endoglist", %m_list, "CONS_H Y_H ")
%m_list = m1.@varlist("Baseline")
call sametext("@varlist", %m_list, "CONS_0 Y_0 G_0 ")
%m_list = m1.@exoglist
call sametext("@exoglist", %m_list, "G ")
%m_list = m1.@overridelist("@active")
call sametext("@overridelist", %m_list, "G_H ")
call fails("%m_list = m1.@varlist(""Nowhere"")", "Scenario not found")
