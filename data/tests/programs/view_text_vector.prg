' The spreadsheet of a text vector, its one view: the texts in one column
' under no heading, the rows R1, R2, ... FREEZE makes a table of it, SHOW
' opens it, PRINT writes it (the printed file is compared with
' view_text_vector.expected/); the frozen table stands on its own. Other
' view words make no view.
include _view_checks
wfcreate u 5
svector(3) sv
sv(1) = "alpha"
sv(3) = "beta, gamma"

freeze(tv) sv
call celltext(tv, 1, 2, "")
call celltext(tv, 2, 1, "R1")
call celltext(tv, 2, 2, "alpha")
call celltext(tv, 3, 2, "")
call celltext(tv, 4, 1, "R3")
call celltext(tv, 4, 2, "beta, gamma")
call celltext(tv, 5, 2, "")
sv(1) = "changed"
call celltext(tv, 2, 2, "alpha")

show sv
output(t) printed
print sv
output off

call fails("freeze(t9) sv.list", "Not yet implemented in this version")
if @isobject("t9") then
  call fail("a freeze that failed left T9")
endif
