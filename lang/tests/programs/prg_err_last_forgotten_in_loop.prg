' Lines that run again in a loop keep their effect on the last error: a
' failing line sets it, the next assignment that reads neither @LASTERRNUM
' nor @LASTERRSTR forgets it, and one that reads it sees it, on every pass.
include _fn_checks
wfcreate u 2
setmaxerrs 10
%seen = ""
for !i = 1 to 3
  scalar a = nosuch + 1
  !kept = @lasterrnum
  !x = !i
  !gone = @lasterrnum
  %seen = %seen + @str(!kept) + "/" + @str(!gone) + " "
next
!c = @errorcount
clearerrs
setmaxerrs 1
if %seen <> "6/0 6/0 6/0 " or !c <> 3 then
  call fail("each pass should see error 6 and then none: [" + %seen + "], " + @str(!c) + " errors")
endif
