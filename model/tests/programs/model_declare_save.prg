' MODEL names a new model, and an equation's MAKEMODEL makes one that links
' to it; both are models after WFSAVE and WFOPEN, the link line kept. A
' second MODEL of the same name keeps the model it finds, and the model
' refuses the procedures still to come.
include ../../../workfile/tests/programs/_wf_checks

subroutine kind(string %name, string %want)
  %m_type = {%name}.@dtype
  call sametext("the type of " + %name, %m_type, %want)
endsub

wfcreate(wf=models) u 20
series x = @trend
series y = 2 * x + 1 + @recode(@mod(@trend, 2) = 0, 0.25, -0.25)
equation eq1.ls y c x
model m1
call kind("m1", "MODEL")
model m1
call kind("m1", "MODEL")
eq1.makemodel(m2)
call kind("m2", "MODEL")
call fails("m1.solve", "The model contains errors")
' Equations are not saved yet; the link line is kept without its target.
delete eq1
wfsave models
wfclose

wfopen models
call kind("m1", "MODEL")
call kind("m2", "MODEL")
freeze(t2) m2.spec
call kind("t2", "TEXT")
call same("the lines of m2", t2.@linecount, 1)
%m_line = t2.@line(1)
call sametext("the link of m2", %m_line, ":EQ1")
