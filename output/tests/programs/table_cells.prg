' Tables: TABLE(rows, columns) declares one, cells take texts and numbers by
' assignment (a cell beyond the size makes the table grow), SETCELL stores
' a value with its decimals and justification, SETLINE and SETCOLWIDTH set
' a rule and a width, TABPLACE copies a block of another table; cells read
' back as text. The likely mistakes: a row or column below 1, a
' justification that names none, SETCELL on an object that is no table.
include ../../../lang/tests/programs/_fn_checks
wfcreate u 2
table(2, 3) t
t(1, 1) = "Variable"
t(1, 2) = "Mean"
t(2, 1) = "gdp"
t(2, 2) = 2.5
' a number cell shows its value with six decimals
if t(1, 1) <> "Variable" or t(2, 1) <> "gdp" or t(2, 2) <> "2.500000" then
  call fail("cells read [" + t(1, 1) + "] [" + t(2, 1) + "] [" + t(2, 2) + "]")
endif
' an empty cell reads as the empty text
if t(2, 3) <> "" then
  call fail("an empty cell reads [" + t(2, 3) + "]")
endif
' a cell beyond the declared size makes the table grow to hold it
t(4, 5) = "corner"
if @len(t(4, 5)) <> @len("corner") or t(4, 5) <> "corner" then
  call fail("the cell beyond the size reads [" + t(4, 5) + "]")
endif

' SETCELL: a number with 3 decimals, a text right-justified
setcell(t, 3, 2, 3.14159, 3)
setcell(t, 3, 1, "pi", "r")
if t(3, 2) <> "3.142" or t(3, 1) <> "pi" then
  call fail("SETCELL gives [" + t(3, 1) + "] [" + t(3, 2) + "]")
endif
setline(t, 2)
setcolwidth(t, 1, 20)

' TABPLACE: the block of rows 1-2, columns 1-2 of t into the corner of u
table(3, 3) u
tabplace(u, t, 2, 2, 1, 1, 2, 2)
if u(2, 2) <> "Variable" or u(3, 3) <> "2.500000" or u(1, 1) <> "" then
  call fail("TABPLACE gives [" + u(2, 2) + "] [" + u(3, 3) + "] [" + u(1, 1) + "]")
endif

call fails("t(0, 1) = ""x""", "is not a valid index for table T")
call fails("setcell(t, 1, 1, ""x"", ""middle"")", "Invalid justification")
call fails("setcolwidth(t, 1, -5)", "Table function requires positive index or value")
scalar notatable = 1
call fails("setcell(notatable, 1, 1, 2)", "Argument to table function is not a table")
' A file the system cannot make names its reason.
call fails("t.save(t=csv) nosuchfolder/t.csv", "t.csv - No such file or directory")
