' WRITE of a group to WK1 and WK3 worksheets puts the names line and the
' observation labels before the start cell B2 and leaves NA cells empty;
' a reader of our own written from the record layouts checks the cells, and
' READ takes them back. With X the series run along the rows. More columns
' than a worksheet has are refused before anything is written.
include ../../../lang/tests/programs/_fn_checks
wfcreate(wf=w) q 2001 2002
series x = @trend / 4
x(3) = na
alpha s = "t" + @str(@trend)
write(t=wk1) out x s
shell python3 data/legacy/check_sheet_cells.py out.wk1 0 0 OBS 0 1 X 0 2 S 1 0 2001Q1 1 1 0 2 1 0.25 3 1 - 8 1 1.75 8 2 t7
write(t=wk3) out x s
shell python3 data/legacy/check_sheet_cells.py out.wk3 0 0 OBS 0 1 X 0 2 S 1 0 2001Q1 2 1 0.25 3 1 - 8 1 1.75 8 2 t7
write(x) rows x
shell python3 data/legacy/check_sheet_cells.py rows.wk1 0 0 OBS 1 0 X 0 1 2001Q1 1 2 0.25 1 3 - 1 8 1.75
wfcreate(wf=back) q 2001 2002
read out.wk1 x1 s1 $
read out.wk3 x3 s3 $
read(x) rows.wk1 xr
if @elem(x1, "2001q2") <> 0.25 or not @isna(@elem(x1, "2001q3")) or @elem(s1, "2002q4") <> "t7" then
  call fail("out.wk1 reads back as " + @str(@elem(x1, "2001q2")) + " and " + @elem(s1, "2002q4"))
endif
if @elem(x3, "2002q4") <> 1.75 or not @isna(@elem(x3, "2001q3")) or @elem(s3, "2001q1") <> "t0" then
  call fail("out.wk3 reads back as " + @str(@elem(x3, "2002q4")) + " and " + @elem(s3, "2001q1"))
endif
if @elem(xr, "2002q4") <> 1.75 or @elem(xr, "2001q2") <> 0.25 then
  call fail("rows.wk1 reads back as " + @str(@elem(xr, "2002q4")))
endif
' A count takes the names from the file; its series are numeric, so the
' texts of S read as NA.
read out.wk1 2
if @elem(x, "2001q2") <> 0.25 or not @isna(@elem(s, "2002q1")) then
  call fail("the count read gives " + @str(@elem(x, "2001q2")))
endif
for !i = 1 to 300
  series v!i = !i
next
group wide v*
call fails("write(t=wk1) wide wide", "(301 > 256 columns)")
if @fileexist("wide.wk1") then
  call fail("the refused write left wide.wk1")
endif
