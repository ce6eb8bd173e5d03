' Table editing commands: INSERTROW and INSERTCOL open empty rows and
' columns before a position, DELETEROW and DELETECOL close them (a count
' past the end stops at the last), COPYRANGE copies a block into another
' table by cells or by numbers, COPYTABLE copies the whole table. The likely
' mistakes: a count of 0, no position at all, a target that is no table.
include ../../../lang/tests/programs/_fn_checks
wfcreate u 2
table(3, 2) t
t(1, 1) = "a1"
t(2, 1) = "a2"
t(3, 1) = "a3"
t(1, 2) = "b1"
t(3, 2) = "b3"
t.insertrow(2) 2
if t(1, 1) <> "a1" or t(2, 1) <> "" or t(3, 1) <> "" or t(4, 1) <> "a2" or t(5, 2) <> "b3" then
  call fail("INSERTROW(2) 2 leaves [" + t(2, 1) + "] [" + t(4, 1) + "] [" + t(5, 2) + "]")
endif
t.deleterow(2) 2
t.insertcol(a)
if t(1, 1) <> "" or t(1, 2) <> "a1" or t(3, 3) <> "b3" then
  call fail("INSERTCOL(A) leaves [" + t(1, 1) + "] [" + t(1, 2) + "] [" + t(3, 3) + "]")
endif
t.deletecol(1)
if t(1, 1) <> "a1" or t(3, 2) <> "b3" then
  call fail("DELETECOL(1) leaves [" + t(1, 1) + "] [" + t(3, 2) + "]")
endif

table(4, 4) u
t.copyrange a1 b3 u b2
if u(2, 2) <> "a1" or u(4, 3) <> "b3" or u(1, 1) <> "" then
  call fail("COPYRANGE by cells gives [" + u(2, 2) + "] [" + u(4, 3) + "]")
endif
t.copyrange 3 1 3 2 u 1 1
if u(1, 1) <> "a3" or u(1, 2) <> "b3" then
  call fail("COPYRANGE by numbers gives [" + u(1, 1) + "] [" + u(1, 2) + "]")
endif
table(1, 1) w
t.copytable w 2 2
if w(2, 2) <> "a1" or w(4, 3) <> "b3" then
  call fail("COPYTABLE gives [" + w(2, 2) + "] [" + w(4, 3) + "]")
endif
t.deleterow(2) 100
if @len(t(1, 1)) <> @len("a1") or t(1, 1) <> "a1" then
  call fail("DELETEROW past the end removed row 1")
endif

call fails("t.insertrow(1) 0", "Invalid number of rows to insert")
call fails("t.insertcol", "a column was not specified")
call fails("t.copyrange a1 b2 nosuch c1", "does not exist or is not a table")
