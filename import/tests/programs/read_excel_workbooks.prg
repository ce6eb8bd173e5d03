' READ of Excel 97 and Excel 5 workbooks kept in compound files, written by
' LibreOffice, gnumeric and xlwt (dataset/tests/data/sheet/make_writer_fixtures.py
' made them, and xlrd reads the same cells). S= picks the sheet by its name
' in any case; A2 starts at the first column. Numbers past 1e100 read as NA,
' below 1e-100 as 0; texts come through the shared string table, also the
' long ones that run across CONTINUE records, whole in every script (the
' program keeps a text the code page cannot hold as UTF-8). A sheet that is not there, and a WRITE over a workbook, are
' refused.
include ../../../lang/tests/programs/_fn_checks
wfcreate(wf=w) u 8
read(s=data, a2) data/legacy/libreoffice_biff8.xls id value stamp flag note $
if id(8) <> 8 or value(1) <> 3 or value(3) <> 12345.67 or not @isna(value(5)) or value(6) <> 0 then
  call fail("the BIFF8 numbers read " + @str(value(3)) + ", " + @str(value(5)) + ", " + @str(value(6)))
endif
if note(1) <> "plain" or note(2) <> "caf" + @chr(233) + " " + @chr(128) + "5" or note(8) <> "last" then
  call fail("the BIFF8 texts read " + note(1) + " and " + note(2))
endif
read(s=DATA, a2) data/legacy/gnumeric_biff5.xls id5 value5 stamp5 flag5 note5 $
if id5(8) <> 8 or value5(3) <> 12345.67 or value5(4) <> -2.5 or note5(2) <> note(2) then
  call fail("the BIFF5 workbook reads " + @str(value5(3)) + " and " + note5(2))
endif
read(s=Data, a2) data/legacy/xlwt_biff8_1900.xls id8 value8 stamp8 flag8 note8 $
' 2000-01-01 is day 36526 of the 1900 count.
if id8(7) <> 7 or value8(7) <> 600000000 or stamp8(1) <> 36526 or note8(8) <> "last" then
  call fail("the xlwt workbook reads " + @str(value8(7)) + " and " + @str(stamp8(1)))
endif
wfcreate(wf=l) u 6
read(s=long, a1, nonames) data/legacy/libreoffice_biff8.xls t $
if @left(t(1), 10) <> "abcdefghij" or @left(t(2), 4) <> "€ŠéΩ" then
  call fail("the long strings begin " + @left(t(1), 10) + " and " + @left(t(2), 4))
endif
if @left(t(5), 10) <> "klmnopqrst" or @left(t(6), 2) <> @chr(142) + @chr(137) then
  call fail("the strings after the continued ones begin " + @left(t(5), 10) + " and " + @left(t(6), 2))
endif
call fails("read(s=sheet9) data/legacy/libreoffice_biff8.xls z", "does not contain a sheet named sheet9")
shell cp data/legacy/xlwt_biff8_1900.xls kept.xls
clearerrs
setmaxerrs 2
write kept.xls t
!code = @lasterrnum
clearerrs
setmaxerrs 1
if !code <> 148 then
  call fail("a WRITE over a workbook stops with " + @str(!code) + ", not 148")
endif
shell cmp kept.xls data/legacy/xlwt_biff8_1900.xls
' A shared-string cell whose index lies past the string table (the
' fixture script moves one there) names the file in error 280.
call fails("read(s=data, a1) data/legacy/sst_index_out.xls z", "Invalid cell type found in Excel file")
