' WRITE of a group to an Excel file writes a BIFF stream (T=XLS names the
' kind, the name gets ".xls"); DATES=FIRST and DATES=LAST write each period's
' first or last calendar day as a day number. The day numbers here are
' Python's date arithmetic, days since 1899-12-30 from March 1900 on:
' March 1995 gives 34759 and 34789, 1 January 1900 gives 1, 1 March 1900
' 61. A reader of our own and python3-xlrd check the cells (xlrd's date
' conversion gives the calendar days back from March 1900 on, where it
' leaves the workbooks' 29 February behind), and READ takes them back.
include ../../../lang/tests/programs/_fn_checks
wfcreate(wf=w) m 1995 1995
series x = @trend * 1.5
x(2) = na
alpha s = "text " + @str(@trend)
write(t=xls) out x s
shell python3 data/legacy/check_sheet_cells.py out.xls 0 0 OBS 0 1 X 0 2 S 1 0 1995M01 1 1 0 2 1 - 3 1 3 12 2 "text 11"
write(e, dates=first) first x
shell python3 data/legacy/check_sheet_cells.py first.xls 1 0 34700 3 0 34759 12 0 35034
shell python3 data/legacy/check_with_xlrd.py first.xls 0 0 OBS 1 0 date:1995-1-1 3 0 date:1995-3-1 3 1 3 2 1 -
write(e, dates=last) last x
shell python3 data/legacy/check_sheet_cells.py last.xls 1 0 34730 3 0 34789 12 0 35064
shell python3 data/legacy/check_with_xlrd.py last.xls 3 0 date:1995-3-31 12 0 date:1995-12-31
shell python3 data/legacy/check_with_xlrd.py out.xls 0 1 X 1 0 1995M01 3 1 3 12 2 "text 11"
wfcreate(wf=back) m 1995 1995
read out.xls xb sb $
if @elem(xb, "1995m03") <> 3 or not @isna(@elem(xb, "1995m02")) or @elem(sb, "1995m12") <> "text 11" then
  call fail("out.xls reads back as " + @str(@elem(xb, "1995m03")) + " and " + @elem(sb, "1995m12"))
endif
wfcreate(wf=days) d7 1/1/1900 3/5/1900
series y = 1
write(t=xls, dates=first) days y
shell python3 data/legacy/check_sheet_cells.py days.xls 1 0 1 60 0 61 61 0 62
shell python3 data/legacy/check_with_xlrd.py days.xls 60 0 date:1900-3-1 61 0 date:1900-3-2
