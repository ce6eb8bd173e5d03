' A link to an equation with "+" and a name links the equation and gives
' its variable that add factor: "@ADD Y  EQ1_A" after ":EQ1", and "@ADD(V)"
' when the equation's dependent side is an expression such as LOG(Y). The
' add factor shifts the equation's intercept in the solve, the variable
' shift the variable itself. Once the model is read (a solve, its equation
' view) its text is written from its lists, the add-factor line with two
' blanks before the add factor's name.
include _model_checks

wfcreate(wf=linkaf) u 20
rndseed 2
series x = nrnd
series y = 5 + x + nrnd
equation eq1.ls y c x
equation eq2.ls log(y) c x
model m1
m1.append :eq1 + eq1_a
series eq1_a = 1
m1.solve
freeze(t1) m1.spec
call same("the lines of m1", t1.@linecount, 2)
%l = t1.@line(1)
call sametext("the link", %l, ":EQ1")
%l = t1.@line(2)
call sametext("the add factor", %l, "@ADD Y  EQ1_A")
call near("y_0 at 7, shifted by 1", @elem(y_0, "7"), eq1.@coefs(1) + eq1.@coefs(2) * @elem(x, "7") + 1, 1e-5)

model m2
m2.append :eq2 + eq2_a
freeze(v2) m2.eqs
freeze(t2) m2.spec
%l = t2.@line(2)
call sametext("the variable shift", %l, "@ADD(V) Y  EQ2_A")

' The linked LOG(Y) equation solves to exp(c1 + c2*x); its variable
' shift moves Y itself, not log(y): 0 leaves that closed form, 0.5 adds 0.5.
series eq2_a = 0
m2.solve
!fit7 = exp(eq2.@coefs(1) + eq2.@coefs(2) * @elem(x, "7"))
call near("y_0 at 7 from the LOG(Y) link", @elem(y_0, "7"), !fit7, 1e-4)
eq2_a = 0.5
m2.solve
call near("y_0 at 7 with the variable shift", @elem(y_0, "7"), !fit7 + 0.5, 1e-4)
