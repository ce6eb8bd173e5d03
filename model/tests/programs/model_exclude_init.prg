' An excluded variable starts from its actuals (E=T, the default); with
' E=F its scenario series keeps its own values where it is excluded, and
' the equations that read it take those.
include _model_checks

wfcreate(wf=exclinit) u 10
series x = @trend
series y = 0
series w = 0
model m1
m1.append y = 2 * x
m1.append w = y + 1
m1.scenario "Scenario 1"
m1.exclude y("4 6")
series y_1 = 100
m1.solve
call near("y_1 at 5 from the actuals", @elem(y_1, "5"), 0, 1e-12)
call near("w_1 at 5 from the actuals", @elem(w_1, "5"), 1, 1e-12)

y_1 = 100
m1.solveopt(e=f)
m1.solve
call near("y_1 at 5 kept", @elem(y_1, "5"), 100, 1e-12)
call near("w_1 at 5 over the kept value", @elem(w_1, "5"), 101, 1e-12)
call near("y_1 at 2 solved", @elem(y_1, "2"), 2, 1e-12)
