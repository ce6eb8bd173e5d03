' warns: Warning: X=3 is an unrecognized option for SOLVE and is ignored
' The model's SOLVE, SOLVEOPT and MAKEGROUP read their options by the one
' rule: blanks or tabs around "=", the name or the value in other cases,
' each spelling of NAME=VALUE gives what NAME=VALUE gives
' (_option_spellings), and that is the closed form of the solve asked for.
include ../../../lang/tests/programs/_fn_checks
include ../../../data/tests/programs/_view_checks
include ../../../estimation/tests/programs/_option_spellings

wfcreate(wf=spell) q 2000q1 2004q4
series z = 1
series x = 4
model m
m.append x = 0.5 * x(-1) + z

' D=: solved lags, x_t = 2 + 2 * 0.5^(t - 1); actual lags, x_t = 0.5 * 4 + 1.
call samespellings("m.solve(_O_)", "d", "d", "@elem(x_0, ""2001q1"")", 0)
call within("dynamic x_0 at 5", @elem(x_0, "2001q1"), 2 + 2 * 0.5 ^ 4, 1e-9)
call samespellings("m.solve(_O_)", "d", "s", "@elem(x_0, ""2001q1"")", 0)
call within("static x_0 at 5", @elem(x_0, "2001q1"), 3, 1e-12)

' The words read by their names: STRUCT= and CU= are not taken for the
' letters S and C whatever the blanks around "=".
m.solveopt(d=d)
call samespellings("m.solve(_O_)", "struct", "f", "@elem(x_0, ""2001q2"")", 0)
call samespellings("m.solve(_O_)", "cu", "f", "@elem(x_0, ""2001q2"")", 0)
call within("dynamic x_0 at 6", @elem(x_0, "2001q2"), 2 + 2 * 0.5 ^ 5, 1e-9)
call samespellings("m.solveopt(_O_)", "o", "n", "", 0)
call samespellings("m.solve(_O_)", "c", "1e-12", "@elem(x_0, ""2001q3"")", 0)
call within("Newton x_0 at 7", @elem(x_0, "2001q3"), 2 + 2 * 0.5 ^ 6, 1e-9)
' A value read by its number still checks it.
call fails("m.solveopt(m = 0)", "Number of iterations out of range")
' An option no row takes is named, and the solve goes on without it.
m.solve(d=s, x=3)
call within("static x_0 at 5 after X=3", @elem(x_0, "2001q1"), 3, 1e-12)

' MAKEGROUP's T=: the solution's first difference, -2 * 0.5^(t - 1).
m.solve(d=d)
m.makegroup(t=dif) gwant x
freeze(twant) gwant.dtable
for !i = 1 to 5
  call spelled(!i, "t", "dif")
  m.makegroup({%spelled}) ggot x
  freeze(tgot) ggot.dtable
  call sametables(twant, tgot, "makegroup(" + %spelled + ")")
  delete ggot tgot
next
call within("first difference of x_0 at 5", @elem(x_0, "2001q1") - @elem(x_0, "2000q4"), -2 * 0.5 ^ 4, 1e-9)
' The table shows the first difference of 2001q1 somewhere in its cells.
!found = 0
for !r = 1 to 40
  for !c = 1 to 8
    %cell = twant(!r, !c)
    if @len(%cell) > 0 then
      if @abs(@val(%cell) + 0.125) < 1e-4 and @val(%cell) <> na then
        !found = 1
      endif
    endif
  next
next
call same("a cell of -0.125 in the MAKEGROUP(T=DIF) table", !found, 1)
