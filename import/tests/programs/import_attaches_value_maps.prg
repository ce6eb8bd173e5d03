' IMPORT attaches each series to the value map of its name, as WFOPEN
' does: the labels @map gives are the file's (pandas and the files'
' writers read answer 1 as "yes", 2 as "no"; size 1 "small", 2 "large"),
' for Stata, SPSS system and portable files alike, into a page of the
' same shape and a page of its own.
include ../../../lang/tests/programs/_fn_checks
for %f data/labelled.dta data/labelled.sav data/labelled.por
  wfcreate(wf=dest) u 2
  import {%f}
  alpha answers = @map(answer)
  alpha sizes = @map(size)
  if answers(1) <> "yes" or answers(2) <> "no" or sizes(1) <> "small" or sizes(2) <> "large" then
    call fail("IMPORT " + %f + " labels " + answers(1) + " " + answers(2) + " " + sizes(1) + " " + sizes(2))
  endif
  ' a second IMPORT keeps the maps attached
  import {%f}
  alpha twice = @map(answer)
  if twice(2) <> "no" then
    call fail("IMPORT " + %f + " again labels " + twice(2))
  endif
  wfclose dest
  wfopen {%f}
  alpha opened = @map(answer)
  if opened(1) <> "yes" or opened(2) <> "no" then
    call fail("WFOPEN " + %f + " labels " + opened(1) + " " + opened(2))
  endif
  wfclose
next

' pandas' labelled Stata 10 file (data/labels/make_files.py): F holds the
' codes 0, 2, 0, 1 of "low", "mid", "high"; IMPORT into a page of its own
' shape and WFOPEN give the same labels.
wfcreate(wf=dest) u 4
import data/labels/pandas_labels_114.dta
alpha labels = @map(f)
%imported = labels(1) + " " + labels(2) + " " + labels(3) + " " + labels(4)
wfopen data/labels/pandas_labels_114.dta
alpha labels = @map(f)
%opened = labels(1) + " " + labels(2) + " " + labels(3) + " " + labels(4)
if %imported <> "low high low mid" or %opened <> "low high low mid" then
  call fail("pandas_labels_114.dta is labelled " + %opened + " by WFOPEN, " + %imported + " by IMPORT")
endif
