' Errors that a command shows itself (declarations, FIT and FORECAST,
' FREEZE, a value map's APPEND, a text's SAVE, PARAM) count once each, as
' any other error does: under SETMAXERRS the program goes on past them.
include _fn_checks
wfcreate a 2000 2005
series y = @trend
valmap v
v.append 1 one
text tx

call fails("group g nosuch", "NOSUCH is not defined")
call fails("series q = nosuch + 1", "NOSUCH is not defined")
call fails("fit yf", "DefaultEq is not defined")
call fails("forecast yf", "DefaultEq is not defined")
call fails("freeze(mode=keep, tb) y", "Invalid freeze mode MODE=KEEP")
call fails("v.append 1 uno", "A label already exists for 1")
call fails("tx.save nosuchfolder/notes.txt", "Unable to open file")
call fails("param c(1) nosuch", "Error in Param statement")
if @isobject("g") or @isobject("tb") then
  call fail("a failed declaration or freeze left its object")
endif
