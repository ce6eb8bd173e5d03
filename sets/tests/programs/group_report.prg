' The dated table of a group (DTABLE) with the default settings on
' quarterly data, sample 1990Q3 1993Q2: one row block a year, each with the
' year above the third quarter and the annual column, the member's row and
' a blank row (none after the last); the quarters of 1990 before the sample
' show the page's data, those of 1993 after it the NA label, and the annual
' column the average of the quarters the sample reaches; the automatic
' format gives one decimal. The likely mistake: an undated page.
include ../../../lang/tests/programs/_fn_checks
include ../../../data/tests/programs/_view_checks
wfcreate q 1990 1994
series x = @obsnum
group g x
smpl 1990q3 1993q2
freeze(r) g.dtable
%heads = "Q1 Q2 Q3 Q4"
for !c = 1 to 4
  call celltext(r, 1, 1 + !c, @word(%heads, !c))
next
call celltext(r, 1, 6, "")
call celltext(r, 1, 7, "Year")
' a block a year: the year heading, the member, a blank row
for !b = 0 to 3
  !row = 2 + 3 * !b
  call celltext(r, !row, 4, @str(1990 + !b))
  call celltext(r, !row, 7, @str(1990 + !b))
  call celltext(r, !row + 1, 1, "X")
next
call celltext(r, 3, 2, "1.0")
call celltext(r, 3, 3, "2.0")
call celltext(r, 3, 4, "3.0")
call celltext(r, 3, 5, "4.0")
call celltext(r, 3, 7, "2.5")
call celltext(r, 6, 7, "6.5")
call celltext(r, 12, 2, "13.0")
call celltext(r, 12, 3, "14.0")
call celltext(r, 12, 4, "--")
call celltext(r, 12, 5, "--")
call celltext(r, 12, 7, "13.5")
call celltext(r, 13, 1, "")
smpl @all

wfcreate(wf=undated) u 10
series y = 1
group gu y
call fails("freeze(ru) gu.dtable", "only available for annual")
