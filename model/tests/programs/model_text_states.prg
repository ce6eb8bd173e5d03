' Once a model is read, its text is written from its lines: operators
' spaced, "@IDENTITY " before identities, one empty line between lines, no
' keyword lines, whose effects live in the scenario and the solve options.
' A saved model keeps that text and those effects when it is opened again;
' a copy takes the same text.
include _model_checks

wfcreate(wf=textstates) u 8
series x = @trend + 1
series y = 0
series z = 10 + @trend
model m1
m1.append y=2*x
m1.append @identity z=y+1
m1.append @EXCLUDE Z
m1.append @TRACE Y
m1.append @ASSIGN @ALL _S
m1.solve
freeze(t1) m1.spec
call same("the lines of m1", t1.@linecount, 3)
%l = t1.@line(1)
call sametext("the equation", %l, "Y = 2 * X")
%l = t1.@line(2)
call sametext("the empty line", %l, "")
%l = t1.@line(3)
call sametext("the identity", %l, "@IDENTITY Z = Y + 1")
call near("y_s at 3", @elem(y_s, "3"), 6, 1e-12)
call near("z_s keeps its actual at 3", @elem(z_s, "3"), 12, 1e-12)
copy m1 m2
freeze(t2) m2.spec
%l = t2.@line(3)
call sametext("the copy's identity", %l, "@IDENTITY Z = Y + 1")
wfsave textstates
wfclose

wfopen textstates
freeze(t3) m1.spec
call same("the lines reopened", t3.@linecount, 3)
%l = t3.@line(3)
call sametext("the identity reopened", %l, "@IDENTITY Z = Y + 1")
delete y_s z_s
x = @trend + 2
m1.solve
call near("y_s after reopening", @elem(y_s, "3"), 8, 1e-12)
call near("z_s still excluded", @elem(z_s, "3"), 12, 1e-12)
freeze(tr) m1.trace
call sametext("the traced variable", tr(1, 4), "Y")

' NA in place of a linked equation's standard error is written as its
' @INNOV line; a negative deviation is no line.
series w = 1 + 0.5 * x + @recode(@mod(@trend, 2) = 0, 0.1, -0.1)
equation eq1.ls w c x
model m3
m3.merge eq1
m3.innov w na
freeze(v3) m3.eqs
freeze(t4) m3.spec
call same("the lines of m3", t4.@linecount, 2)
%l = t4.@line(1)
call sametext("the link", %l, ":EQ1")
%l = t4.@line(2)
call sametext("the NA line", %l, "@INNOV W  NA")
model m4
m4.merge eq1
m4.append @INNOV W -1
freeze(v4) m4.eqs
freeze(t5) m4.spec
call same("the lines of m4", t5.@linecount, 1)
%l = t5.@line(1)
call sametext("m4's link alone", %l, ":EQ1")
