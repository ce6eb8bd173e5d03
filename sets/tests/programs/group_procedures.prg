' The group's spreadsheet options and display procedures: SHEET(T) shows
' the members as rows, a later SHEET(S) without T as columns again, SHEET(A)
' every observation and SHEET(S) the sample's; SETWIDTH, SETINDENT,
' SETJUST and SETFORMAT over "@ALL", a member, a range of members or of
' spreadsheet columns; SORT by up to three members, "-" descending, also
' as the spreadsheet view's argument; the
' refusals as one table of command lines; UROOT on a panel page.
include ../../../lang/tests/programs/_fn_checks
include ../../../data/tests/programs/_view_checks
wfcreate u 4
series x = 5 - @obsnum
series y = @obsnum * 10
series w = 1
group g x y w

freeze(s1) g.sheet(t)
call celltext(s1, 2, 1, "X")
call celltext(s1, 1, 2, "1")
freeze(s2) g.sheet(s)
call celltext(s2, 1, 2, "X")
call celltext(s2, 2, 1, "1")

' accepted: the bounds of indentation, every form of range
g.setindent(@all) 0
g.setindent(x) 200
g.setjust(@all) c
g.setjust(x:y) left
g.setjust(b:a) r
g.setwidth(y) 12
g.setformat(@all) f.3
freeze(s3) g.sheet
call celltext(s3, 2, 2, "4.000")

' sorted by Y descending, then back to observation order
g.sort(-y)
freeze(s4) g.sheet
call celltext(s4, 2, 1, "4")
call celltext(s4, 2, 3, "40.000")
g.sort(w, x)
freeze(s5) g.sheet
call celltext(s5, 2, 1, "4")
g.sort(obs)
freeze(s6) g.sheet
call celltext(s6, 2, 1, "1")
' the sort given with the spreadsheet view is kept as the group's
freeze(s7) g.sheet sort(x)
call celltext(s7, 2, 1, "4")
freeze(s8) g.sheet
call celltext(s8, 2, 1, "4")
freeze(s9) g.sheet(t) -sort(w, -y)
call celltext(s9, 1, 2, "4")
g.sort(obs)

' SHEET(A) shows every observation, SHEET(S) the sample's, and the choice
' stays with the group
smpl 2 3
freeze(s10) g.sheet(a)
call celltext(s10, 2, 1, "1")
call celltext(s10, 5, 1, "4")
freeze(s11) g.sheet
call celltext(s11, 2, 1, "1")
freeze(s12) g.sheet(s)
call celltext(s12, 2, 1, "2")
call celltext(s12, 3, 1, "3")
smpl @all

' the refusals
call fails("g.setwidth(@all) 0", "Invalid column width")
call fails("g.setwidth(@all) 200", "Invalid column width")
call fails("g.setindent(x) 201", "Invalid indentation")
call fails("g.setindent(x) 1.5", "Invalid indentation")
call fails("g.setjust(@all) middle", "Invalid justification")
call fails("g.setjust(q) l", "Invalid cell range")
call fails("g.setjust(a2) l", "Invalid cell range")
call fails("g.setformat(x)", "Invalid display format")
call fails("g.sort(x, y, w, x)", "Only 3 or less")
call fails("g.sort(v)", "Invalid series name")
call fails("g.sort(4)", "Invalid series name")

' a panel page has no group unit root tests
wfcreate(wf=panel) u 6
series cs = @floor((@obsnum - 1) / 3) + 1
series per = 2000 + @obsnum - (cs - 1) * 3
pagestruct cs per
series p = @obsnum
group gp p
call fails("gp.uroot", "panel structure")
