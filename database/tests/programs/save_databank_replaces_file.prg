' Saving over an existing databank file replaces it: the series of the new
' save are there and those only the old file held are gone.
include _db_checks
wfcreate(wf=first) a 2000 2009
series old = 1
series x = 5
save bank.rat
wfclose first
wfcreate(wf=second) a 2000 2004
series x = @trend
save bank.rat
wfclose second
load bank.rat
call is("obs", @obsrange, 5)
call is("x at 2004", @elem(x, "2004"), 4)
if @isobject("old") then seterr "the old file's series survived the save"
endif
