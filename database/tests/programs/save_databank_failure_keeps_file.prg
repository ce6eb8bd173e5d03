' A save over a databank file that fails part way (a series name the format
' refuses) leaves the old file as it was, with nothing left beside it.
include _db_checks
wfcreate(wf=first) a 2000 2009
series x = 5
save bank.rat
wfclose first
wfcreate(wf=second) a 2000 2004
series x = @trend
series abcdefghijklmnopqrstuvwx = 1
setmaxerrs 2
save bank.rat
if @errorcount <> 1 then seterr "the refused name raised no error"
endif
clearerrs
setmaxerrs 1
wfclose second
load bank.rat
call is("obs", @obsrange, 10)
call is("x at 2009", @elem(x, "2009"), 5)
if @fileexist("bank_new1.rat") then seterr "the new file was left beside the old"
endif
