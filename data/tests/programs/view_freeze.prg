' FREEZE of a view into an object of its own: series and matrix
' spreadsheets, a scalar's table and a table's copy become tables, a
' string's text and list views text objects; the frozen table is saved as
' CSV and as text, its title (the object's name) leading the file
' (view_freeze.expected/). The name rules (taken, illegal,
' MODE=OVERWRITE), and views that cannot be frozen yet, which say so (a
' text vector's spreadsheet is its only view).
include _view_checks
wfcreate a 2001 2004
series x
x.fill 1.5, 2, na, -4.25
x.setformat f.2
matrix(2, 3) m
m.fill(b=r) 1, 2, 3, 4, 5, 6.5
m.setformat f.1
scalar sc = 2.5
string st = "one two"
table(2, 2) tt
tt(1, 1) = "name"
tt(2, 2) = 7

freeze(tx) x.sheet
call celltext(tx, 1, 2, "X")
call celltext(tx, 2, 1, "2001")
call cellnear(tx, 5, 2, -4.25, 0)
call celltext(tx, 4, 2, "NA")
freeze(tm) m.sheet
call celltext(tm, 3, 4, "6.5")
freeze(tsc) sc.sheet
call celltext(tsc, 2, 1, "SC")
call cellnear(tsc, 2, 2, 2.5, 1e-6)
freeze(tcopy) tt
call celltext(tcopy, 1, 1, "name")
call cellnear(tcopy, 2, 2, 7, 0)
' the frozen copy stands on its own
tt(2, 2) = 8
call cellnear(tcopy, 2, 2, 7, 0)

freeze(words) st
freeze(items) st.list
if words.@linecount <> 1 or words.@line(1) <> "one two" then
  call fail("the frozen text of ST is [" + words.@line(1) + "]")
endif
if items.@linecount <> 2 or items.@line(2) <> "two" then
  call fail("the frozen list of ST ends [" + items.@line(items.@linecount) + "]")
endif

tx.save(t=csv) xsheet
tm.save(t=txt) msheet
tcopy.save copied

' names: a name taken needs MODE=OVERWRITE; the name must be legal
call fails("freeze(tx) x.sheet", "TX already exists")
call fails("freeze(x) x.sheet", "X already exists")
call fails("freeze(1bad) x.sheet", "1BAD is an illegal or reserved name")
call fails("freeze(mode=bad) x.sheet", "Invalid freeze mode MODE=BAD")
freeze(mode=overwrite, tx) sc.sheet
call celltext(tx, 2, 1, "SC")
' MODE= read as users spell it: blanks, tabs and mixed case around "="
freeze(tz) x.sheet
%want = tz(2, 1)
freeze(Mode = Overwrite, tx) x.sheet
call celltext(tx, 2, 1, %want)
%tab = @chr(9)
%freeze = "freeze(mode" + %tab + "=" + %tab + "o, tx) sc.sheet"
{%freeze}
call celltext(tx, 2, 1, "SC")

' what cannot be frozen
svector(2) sv
call fails("freeze(t9) nosuch.sheet", "NOSUCH is not defined")
call fails("freeze(t9) x.nosuchview", "NOSUCHVIEW is not a valid view for X")
call fails("freeze(t9) st.sheet", "SHEET is not a valid view for ST")
call fails("freeze(t9) x.sort", "SORT is not a valid view for X")
equation eq9
call fails("freeze(t9) eq9.coint", "Equation estimates are not valid")
call fails("freeze(t9) sv.list", "Not yet implemented in this version")
if @isobject("t9") then
  call fail("a freeze that failed left T9")
endif
