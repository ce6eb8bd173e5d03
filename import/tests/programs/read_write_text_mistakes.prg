' The likely mistakes of READ and WRITE in a program: no file at all, a
' file that is not there, a negative skip, NAMES against LABEL=0, a WRITE
' without series, a READ into C, a lagged READ target. A READ of a count
' from a file without cells leaves no series behind.
include ../../../lang/tests/programs/_fn_checks
wfcreate(wf=w) a 2001 2004
series x = @trend
call fails("read", "File description is incomplete")
call fails("read nosuch.txt x", "nosuch.txt not found on disk")
write plain.txt x
call fails("read(skiprow=-1) plain.txt x", "Column/Row skip must be positive")
call fails("read(names, label=0) plain.txt x", "NAME option does not agree with LABEL option")
call fails("write plain.txt", "Incomplete command in batch mode")
call fails("write plain.txt 3", "Incomplete command in batch mode")
call fails("read plain.txt c", "Cannot overwrite C series")
call fails("read plain.txt x(-1)", "Lags and leads not allowed")
shell printf "\n\n" > empty.txt
read empty.txt 2
if @isobject("ser01") or @isobject("ser02") then
  call fail("a read of nothing left series behind")
endif
