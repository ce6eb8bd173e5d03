' A distribution matrix remembers the command that made it in its remarks,
' a command the user runs again: each option value in it reads back as it
' was given. A value that is itself a quoted text keeps its quotes, written
' as the language writes a quote inside quotes; a value whose commas lie
' inside parentheses is written as typed.
include ../../../lang/tests/programs/_fn_checks
wfcreate u 20
series x
x.fill 0.31, -1.2, 2.4, 0.8, 1.9, -0.4, 1.1, 3.2, 0.05, 1.7, 2.8, -0.9, 1.4, 0.6, 2.2, 1.0, -0.2, 1.8, 0.9, 1.3

x.distdata(dtype=hist, binw=@recode(1 > 0, 1, 2), anchor=0) m1
call text("m1.@remarks", "X.distdata(dtype=hist, anchor=0,binw=@RECODE(1 > 0, 1, 2)) M1")
' Eight bins of width 1 from -3, as binw=1 gives them.
x.distdata(dtype=hist, binw=1, anchor=0) m0
call within("bins of an expression's width", @max(@abs(m1 - m0)), 0, 0)

x.distdata(dtype=hist, binw=1, anchor="""0""") m2
call text("m2.@remarks", "X.distdata(dtype=hist, anchor=""""""0"""""",binw=1) M2")
%c = @replace(m2.@remarks, " M2", " M3")
{%c}
call text("m3.@remarks", %c)
call within("the same matrix again", @max(@abs(m3 - m2)), 0, 0)
