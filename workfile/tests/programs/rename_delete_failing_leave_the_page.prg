' A RENAME or DELETE whose names fail, at any place in the command, fails
' before it renames or deletes anything: names built from program strings
' once renamed the first pair and then stopped at the second, or deleted
' the first object and then stopped at a name that was not there.
include ../../../lang/tests/programs/_fn_checks
wfcreate u 5
series x1 = 1
series xa = 2
%s = " a b "
call fails("rename x1 x" + %s, "A is not defined")
call fails("rename x1 x2 xa 1bad", "1BAD")
call fails("rename x1 x2 nothere y", "NOTHERE is not defined")
%s = "x1 xa"
call fails("delete " + %s + "y", "XAY is not defined")
call fails("delete x1 xa nothere", "NOTHERE is not defined")
if @upper(@trim(@wlookup("x*"))) <> "X1 XA" or x1(1) <> 1 or xa(1) <> 2 then
  call fail("a failing command changed the page: " + @wlookup("*"))
endif
' Commands whose names are all sound do all they say.
rename x1 x2 xa xb
delete(noerr) nothere x2
if @upper(@trim(@wlookup("x*"))) <> "XB" then
  call fail("the sound commands left " + @wlookup("x*"))
endif
