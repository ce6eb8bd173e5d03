' A SAVE whose write sample holds no observation fails before anything is
' written, and the file it created is gone again; a missing target name is
' refused. A file that is being replaced stays as it was.
include ../../../lang/tests/programs/_fn_checks
wfcreate u 5
series x = @trend
call fails("save(type=stata) empty.dta @smpl if x > 10", "No observations in write sample")
if @fileexist("empty.dta") then
  call fail("the empty export left its file")
endif
save(type=stata) kept.dta
call fails("save(type=stata) kept.dta @smpl if x > 10", "No observations in write sample")
if not @fileexist("kept.dta") then
  call fail("a failed export removed the file it was to replace")
endif
