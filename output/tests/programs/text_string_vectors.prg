' A text's lines as string vectors: SVECTOR names one with every line,
' @SVECTOR gives every line and @SVECTORNB the lines that are not blank.
include ../../../lang/tests/programs/_fn_checks
wfcreate u 1
text notes
notes.append first
notes.append
notes.append third

notes.svector lines
if @rows(lines) <> 3 or lines(1) <> "first" or lines(2) <> "" or lines(3) <> "third" then
  call fail("SVECTOR should hold the three lines")
endif
svector all = notes.@svector
svector filled = notes.@svectornb
if @rows(all) <> 3 or @rows(filled) <> 2 or filled(2) <> "third" then
  call fail("@SVECTOR and @SVECTORNB hold the wrong lines")
endif
call fails("notes.svector lines", "LINES already exists")
