' The kind letters choose the extension of a file whose name has none: E
' writes out.xls, W out.wk1, Y out.wk3, F a workbook by series; the
' extension then decides the kind, so F with "ex.txt" writes ex.txt.xls.
' A READ of a workbook-named file that holds a plain BIFF stream reads it
' as one.
include ../../../lang/tests/programs/_fn_checks
wfcreate(wf=w) a 2001 2003
series x = @trend + 1
write(e) out x
write(w) out x
write(y) out x
write(f) ex.txt x
if not @fileexist("out.xls") or not @fileexist("out.wk1") or not @fileexist("out.wk3") then
  call fail("the kind letters wrote other files")
endif
shell python3 data/legacy/check_sheet_cells.py ex.txt.xls 0 0 OBS 0 1 =2001 0 3 =2003 1 0 X 1 3 3
read(e) out.xls back
if back(3) <> 3 then
  call fail("out.xls reads back as " + @str(back(3)))
endif
