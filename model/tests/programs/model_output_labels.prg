' A solve labels its result series after the variable's display name and
' the scenario: "(Baseline)", "(Scenario 1)", and for stochastic
' statistics "(Scenario 1 Mean)" and "(Scenario 1 S.D.)". A series that
' has a display name keeps it.
include _model_checks

wfcreate(wf=outlabels) u 30
rndseed 3
series x = nrnd
series y = 1 + x + nrnd
y.displayname Real output
equation eq1.ls y c x
model m1
m1.merge eq1
smpl 21 30
m1.solve
call sametext("the baseline's label", y_0.@displayname, "Real output (Baseline)")

m1.scenario "Scenario 1"
m1.solve
call sametext("the scenario's label", y_1.@displayname, "Real output (Scenario 1)")

m1.solveopt(s=s)
m1.stochastic(r=50)
m1.solve
call sametext("the mean's label", y_1m.@displayname, "Real output (Scenario 1 Mean)")
call sametext("the s.d.'s label", y_1s.@displayname, "Real output (Scenario 1 S.D.)")

' A display name given to a result series stays.
y_0.displayname Kept
m1.scenario "Baseline"
m1.solveopt(s=d)
m1.solve
call sametext("the kept label", y_0.@displayname, "Kept")

' A result series' name may have 24 characters: a 23-character variable
' under the suffix _1 has none, and the error names the variable.
series abcdefghijklmnopqrstuvw = 1
model m2
m2.append abcdefghijklmnopqrstuvw = 2 * x
m2.scenario "Scenario 1"
call fails("m2.solve", "limit exceeded when trying to add alias:  ABCDEFGHIJKLMNOPQRSTUVW")
