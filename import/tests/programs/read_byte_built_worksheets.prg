' READ of worksheets built byte by byte (data/legacy/make_legacy_fixtures.py):
' WK1 INTEGER, NUMBER and FORMULA cells, a label prefix, the NA pattern and
' a number past 1e100; WK3 coded 16-bit numbers (0x0002 is 1, 0x0023 is
' 2 x 500) and its NA pattern, the same values gnumeric reads; a BIFF2
' sheet whose chart substream is skipped; BIFF2 INTEGER, RK and MULRK
' cells and a formula whose cached result is no number (NA); a name cell
' that comes after a value of its column, whose series takes a name of its
' own (SER01). A BIFF2 file without its end record and a record shorter
' than its fixed part end the read with an error.
include ../../../lang/tests/programs/_fn_checks
wfcreate(wf=w) u 5
read(a2) data/legacy/coded_cells.wk1 2
if text(1) <> -7 or text(2) <> 2.5 or text(3) <> 4.25 or not @isna(text(4)) or not @isna(text(5)) then
  call fail("coded_cells.wk1 reads " + @str(text(1)) + ", " + @str(text(2)) + ", " + @str(text(3)))
endif
if not @isna(code(1)) then
  call fail("a number past 1e100 reads as " + @str(code(1)))
endif
read(a2) data/legacy/coded_cells.wk3 n
if n(1) <> 1 or n(2) <> 1000 or n(3) <> -1000 or n(4) <> -0.375 or not @isna(n(5)) then
  call fail("coded_cells.wk3 reads " + @str(n(1)) + ", " + @str(n(2)) + ", " + @str(n(3)) + ", " + @str(n(4)))
endif
read(a2) data/legacy/chart_between.xls v
if v(1) <> 10 or v(2) <> 30 then
  call fail("chart_between.xls reads " + @str(v(1)) + ", " + @str(v(2)))
endif
wfcreate(wf=cells) u 3
read(a2) data/legacy/biff_cells.xls a b
if a(1) <> 7 or a(2) <> 1.23 or a(3) <> 5 or b(3) <> -6 or not @isna(b(1)) then
  call fail("biff_cells.xls reads " + @str(a(1)) + ", " + @str(a(2)) + ", " + @str(b(3)) + ", " + @str(b(1)))
endif
wfcreate(wf=late) u 2
read(a2) data/legacy/late_name.wk1 2
if first(1) <> 1 or ser01(1) <> 2 or @isobject("late") then
  call fail("a late name cell gave the series " + @wlookup("*"))
endif
call fails("read(a2) data/legacy/no_eof.xls v", "Unexpected end of file")
call fails("read(a2) data/legacy/short_record.wk1 v", "Unexpected end of file")
