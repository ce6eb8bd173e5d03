' Table formatting commands: SETFORMAT shows numbers with two decimals,
' SETJUST, SETFONT, SETTEXTCOLOR, SETFILLCOLOR, SETLINES and SETMERGE style
' the header and a cell, COMMENT notes a cell, TITLE names the table; the
' table saved as HTML carries what they set. The likely mistakes: a width of
' 200 or more, a height given for a cell, an @RGB part past 255, a line
' option that names none, three corners for a range, a comment on a block,
' a font of 50 points, a merge of two rows, a justification that names none.
include ../../../lang/tests/programs/_fn_checks
wfcreate u 2
table(3, 3) t
t(1, 1) = "Region"
t(1, 2) = "Growth"
t(2, 1) = "North"
t(2, 2) = 1.23456
t(3, 1) = "South"
t(3, 2) = -0.5
t.setformat(b2:b3) f.2
if t(2, 2) <> "1.23" or t(3, 2) <> "-0.50" then
  call fail("SETFORMAT f.2 shows [" + t(2, 2) + "] [" + t(3, 2) + "]")
endif
t.setjust(a1:c1) center
t.setfont(a1:c1) +b
t.settextcolor(b3) red
t.setfillcolor(a1:c1) ltgray
t.setlines(a1:c1) +b
' C1 first: the merged header is anchored at its right end; merging again
' undoes it, and A1 first anchors it at the left.
t.setmerge(c1:a1)
t.setmerge(c1:a1)
t.setmerge(a1:c1)
t.comment(b2) "Preliminary"
t.title Growth by Region
t.setwidth(@all) 12.5
t.save(t=html) growth.htm

call fails("t.setwidth(@all) 200", "Invalid column width  Value must be >0 and <200")
call fails("t.setheight(b2) 2", "Invalid cell range,  B2")
call fails("t.settextcolor(a1) @rgb(300, 0, 0)", "Illegal color setting")
call fails("t.setlines(a1:c3) x", "Invalid line option(s) specified")
call fails("t.setlines(a1, b2, c3) o", "Invalid cell range,  extra parameter C3")
call fails("t.comment(a1:c3) ""x""", "more than 1 cell was specified")
call fails("t.setfont(a1) 50", "Invalid font size.  Value must be >0 and <50")
call fails("t.setmerge(a1:b2)", "When merging only 1 row can specified at a time")
call fails("t.setjust(a1) sideways", "Invalid justification")
call fails("t.setindent(a1) 31", "Invalid indentation value")
