' The likely mistakes with FIT and FORECAST: an equation without estimates,
' no forecast name, a name that belongs to another object, and standard
' errors of a dynamic forecast, which this version does not give yet. A
' failed forecast leaves the series as they were.
include ../../../lang/tests/programs/_fn_checks
include _ls_small

equation eq0
call fails("eq0.fit yf", "Equation estimates are not valid")
equation eq1.ls y c x1 x2
call fails("eq1.fit", "Invalid argument")
scalar taken = 1
call fails("eq1.fit taken", "TAKEN")
series ydyn = 5
equation eq2.ls y c y(-1) x1
call fails("eq2.forecast ydyn ydse", "Not yet implemented")
call within("ydyn(3) after the failure", ydyn(3), 5, 0)
' A transformed dependent is refused until its forecast is given in levels.
series ypos = y + 20
equation eq3.ls log(ypos) c x1
call fails("eq3.fit ylev", "Not yet implemented")
