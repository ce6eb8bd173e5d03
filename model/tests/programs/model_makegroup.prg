' MAKEGROUP gathers a solve's results: grouped by variable, each variable's
' actuals, active and alternate solutions and their deviation (kept as
' NAME_H_0); grouped by series type, each type for every variable; the
' resolve rules drop what the scenarios and the solution kind do not allow.
include _model_checks

wfcreate(wf=groups) u 10
series g = @trend
series cons = 0
series y = 0
model m1
m1.append cons = 10 + 0.5 * y
m1.append y = cons + g
m1.solve
m1.scenario(n, a=_h) "High"
m1.scenario(c) "Baseline"
m1.override g
series g_h = g + 10
m1.solve

m1.makegroup(a, c, d) grp @endog
%names = grp.@members
call sametext("by variable", %names, "CONS CONS_H CONS_0 CONS_H_0 Y Y_H Y_0 Y_H_0 ")
' Each extra unit of g raises y by two: the deviation is twenty.
call near("y deviation at 4", @elem(y_h_0, "4"), 20, 1e-5)
call near("cons deviation at 4", @elem(cons_h_0, "4"), 10, 1e-5)

m1.makegroup(c, g=s) grp2 y cons
%names = grp2.@members
call sametext("by series type", %names, "Y_H CONS_H Y_0 CONS_0 ")

' Percent deviations as expressions of the two solutions; a mean solution
' drops them.
m1.makegroup(n, r) grp3 y
series pd = grp3(1)
call near("percent deviation at 4", @elem(pd, "4"), 100 * 20 / @elem(y_0, "4"), 1e-4)
%names = grp3.@members
call sametext("percent deviation member", %names, "100*(Y_H-Y_0)/Y_0 ")
m1.makegroup(r, s=m) grp4 y
%names = grp4.@members
call sametext("a mean drops percent deviations", %names, "Y_HM ")

' The same scenario twice shows the active series only.
m1.scenario(c) "High"
m1.makegroup(c, d) grp5 y
%names = grp5.@members
call sametext("one scenario", %names, "Y_H ")

' Nothing to name builds nothing; an unknown variable is an error.
m1.makegroup grp6
if @isobject("grp6") then
  seterr "an empty list made a group"
endif
call fails("m1.makegroup grp7 nosuch", "NOSUCH")

' On an annual page the group's dated table takes headings and the
' transformation: by variable a heading before each variable's rows, by
' series type one before each type's (the scenario's name), and with T=PCH
' the percent changes.
wfcreate(wf=dated) a 2000 2009
series g = @trend
series cons = 0
series y = 0
model m2
m2.append cons = 10 + 0.5 * y
m2.append y = cons + g
m2.solve
m2.scenario(n, a=_h) "High"
m2.scenario(c) "Baseline"
m2.override g
series g_h = g + 10
m2.solve
m2.makegroup(a, c, t=pch) dg1 @endog
freeze(dt1) dg1.dtable
%cell = dt1(3, 1)
call sametext("heading of the first variable", %cell, "CONS (% ch.)")
call near("percent change of CONS_0 in 2001", @val(dt1(6, 3)), 100 * (@elem(cons_0, "2001") / @elem(cons_0, "2000") - 1), 0.01)
m2.makegroup(c, g=s) dg2 y cons
freeze(dt2) dg2.dtable
%cell = dt2(3, 1)
call sametext("heading of the active series", %cell, "High")
%cell = dt2(6, 1)
call sametext("heading of the alternate series", %cell, "Baseline")
