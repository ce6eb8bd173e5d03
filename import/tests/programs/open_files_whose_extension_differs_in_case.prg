' A file opens by the name a user types when its extension differs only in
' case, as a case-blind file system would find it: a workfile saved as
' day7.WF1 opens as "day7" and as "day7.wf1", a text file saved as
' RATES.CSV as "rates.csv" is not found (the name's own letters keep their
' case) but as "RATES.csv" is.
include ../../../lang/tests/programs/_fn_checks
wfcreate(wf=days) u 3
series x = @trend + 1
wfsave day7.WF1
pagesave RATES.CSV
wfclose
wfopen day7
if @sum(x) <> 6 then
  call fail("day7 reads x summing to " + @str(@sum(x)))
endif
wfclose
wfopen day7.wf1
if @obsrange <> 3 then
  call fail("day7.wf1 reads " + @str(@obsrange) + " observations")
endif
wfclose
wfopen RATES.csv
if @sum(x) <> 6 then
  call fail("RATES.csv reads x summing to " + @str(@sum(x)))
endif
wfclose
call fails("wfopen rates.csv", "not")
