' A model with a scenario of its own, an override and a static solve
' option travels through WFSAVE and WFOPEN: the reopened model has the
' same variables and lists and solves to the same values, and so does a
' copy of it. With
' cons = 10 + 0.5 y(-1) solved statically from y = 0, cons is 10 and
' y_h = cons + g_h = 10 + (t - 1) + 10 = 19 + t from the second observation;
' a dynamic solve would give other values.
include _model_checks

subroutine check(string %when)
  %m_list = m1.@endoglist("High")
  call sametext(%when + ": @endoglist", %m_list, "CONS_H Y_H ")
  %m_list = m1.@exoglist
  call sametext(%when + ": @exoglist", %m_list, "G ")
  %m_list = m1.@overridelist("@active")
  call sametext(%when + ": @overridelist", %m_list, "G_H ")
  m1.solve
  for !t = 2 to 12
    %d = @str(!t)
    call near(%when + ": cons_h at " + %d, @elem(cons_h, %d), 10, 1e-9)
    call near(%when + ": y_h at " + %d, @elem(y_h, %d), 19 + !t, 1e-9)
  next
endsub

wfcreate(wf=modsave) u 12
series g = @trend
series cons = 0
series y = 0
series g_h = g + 10
model m1
m1.append cons = 10 + 0.5 * y(-1)
m1.append y = cons + g
m1.scenario(n, a=_h) "High"
m1.override g
m1.solveopt(d=s)
call check("before saving")
delete cons_h y_h
wfsave modsave
wfclose

wfopen modsave
freeze(t1) m1.spec
' The text is written from the parsed lists: one empty line between
' equations.
call same("the lines of m1", t1.@linecount, 3)
%m_line = t1.@line(3)
call sametext("the third line", @upper(%m_line), "Y = CONS + G")
call check("reopened")
' A copy takes the scenario, its override and the options along.
delete cons_h y_h
copy m1 m2
delete m1
rename m2 m1
call check("copied")
