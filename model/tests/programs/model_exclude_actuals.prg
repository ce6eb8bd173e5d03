' EXCLUDE(ACTEXIST=T): every endogenous variable the exclude list does not
' name is excluded wherever its actuals hold a value, and takes them there;
' a listed variable is excluded by its own entry only. With y = 2x and
' w = y + 1, y's actuals are 100 over the first five periods and NA after.
include _model_checks

wfcreate(wf=exclactuals) u 10
series x = @trend
series y = na
smpl 1 5
y = 100
smpl @all
series w = 0
model m1
m1.append y = 2 * x
m1.append w = y + 1
m1.scenario "Scenario 1"
m1.exclude(actexist=t) w("9 9")
m1.solve
call same("y_1 takes its actuals where they exist", @elem(y_1, "3"), 100)
call same("y_1 solved where they do not", @elem(y_1, "8"), 14)
call same("w_1 over y's actuals", @elem(w_1, "3"), 101)
call same("listed w_1 solved where its actuals exist", @elem(w_1, "8"), 15)
call same("listed w_1 excluded by its entry", @elem(w_1, "9"), 0)

' The flag off: every period is solved.
m1.exclude(actexist=f) w("9 9")
m1.solve
call same("y_1 solved", @elem(y_1, "3"), 4)
call same("w_1 solved", @elem(w_1, "3"), 5)
