' Links to estimated equations: a list equation's link solves to the
' equation's fit; UNLINK writes the linked equation out with its
' coefficients; MERGE adds a link to an object or, with T, the lines of a
' text file as if typed with APPEND.
include _model_checks

wfcreate(wf=links) u 20
rndseed 7
series x = @trend
series y = 1 + 2 * x + nrnd
series z = 0
equation eq1.ls y c x
%s = eq1.@subst
if @instr(%s, "Y = ") <> 1 or @instr(%s, "*X") = 0 then
  seterr "eq1.@subst is [" + %s + "]"
endif
model m1
m1.merge eq1
m1.append z = y + 1
m1.solve
for !t = 1 to 20
  %d = @str(!t)
  call near("y_0 at " + %d, @elem(y_0, %d), eq1.@coefs(1) + eq1.@coefs(2) * (!t - 1), 1e-5)
next

' UNLINK breaks the link into the equation written out: the model solves
' the same without the equation.
scalar b1 = eq1.@coefs(1)
scalar b2 = eq1.@coefs(2)
m1.unlink y
delete eq1
m1.solve
call near("y_0 unlinked at 5", @elem(y_0, "5"), b1 + b2 * 4, 1e-5)

' MERGE(T) appends the file's lines; a keyword line in it applies.
text lines
lines.append w = 2 * x
lines.append
lines.append @trace w
lines.save merged.txt
series w = 0
m1.merge(t) "merged.txt"
m1.solve
call near("w_0 at 3", @elem(w_0, "3"), 4, 1e-10)

call fails("m1.merge nosuch", "NOSUCH")
call fails("m1.unlink", "No equations specified in UNLINK")
call fails("m1.unlink x", "is not endogenous")
call fails("m1.unlink q", "was not found")
