' The equation and variables views: one row per line of the model (a
' comment, equations with their numbers and summaries, a link with the
' linked equation, a line in error with its message), and the variables
' with their kinds, equations and labels, sorted by name.
include _model_checks

wfcreate(wf=views) u 20
rndseed 3
series x = @trend
series w = 1
series y = 1 + 2 * x + nrnd
series z = 0
series k = 0
k.label(d) consumption
equation eq1.ls y c x
model m1
m1.append "' the consumption block"
m1.append z = 0.5 * y + w
m1.merge eq1
m1.append k = z(-1) + x
freeze(te) m1.eqs
call sametext("comment row", @trim(te(1, 3)), "the consumption block")
call sametext("equation name", te(2, 1), @chr(34) + "z = 0.5 * y + w " + @chr(34))
call sametext("equation row", te(2, 3), "Eq1:  z  =  F( w, y )")
call sametext("link name", te(3, 1), "EQ1")
call sametext("link row", te(3, 3), "Eq2:  y  =  F( x )")
call sametext("lagged row", te(4, 3), "Eq3:  k  =  F( x, z )")

' Variables sorted by name: the endogenous with their equations, the
' exogenous, and the page series' description label.
freeze(tv) m1.vars
call sametext("first variable", tv(1, 1), "K")
call sametext("its row", tv(1, 3), "Eq3    consumption")
call sametext("exogenous row", @left(tv(2, 3), 4), "Exog")
call sametext("last variable", tv(5, 1), "Z")

' A second equation of Y and an equation of an unknown series are lines in
' error; the others keep their numbers, and the model does not solve.
m1.append y = 2 * x
m1.append q = (x + 1
freeze(te2) m1.eqs
if @instr(te2(5, 3), "is specified as endogenous in another equation") = 0 then
  seterr "duplicate row is [" + te2(5, 3) + "]"
endif
if @instr(te2(6, 3), "Q = (X + 1") = 0 then
  seterr "error row is [" + te2(6, 3) + "]"
endif
call fails("m1.solve", "The model contains errors")

' UPDATE reads the link again: the equation estimated afresh without X.
equation eq1.ls y c
delete te
freeze(te) m1.update
call sametext("updated link", te(3, 3), "Eq2:  y")

' Two links to one object keep only the later one.
model m2
m2.merge eq1
m2.append z = y
m2.merge eq1
freeze(t2) m2.eqs
call sametext("no third row", t2(3, 1), "")
call sametext("later link", t2(2, 1), "EQ1")

' The variables view prints as its table, here into a spool.
spool sp
output(s) sp
m2.vars(p)
output off
call same("printed entries", sp.@count, 1)
