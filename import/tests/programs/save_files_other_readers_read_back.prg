' Tamrix's own files read back by other programs' readers
' (data/awkward/check_written_values.py: pandas and xlrd), dates of any
' year among them: a date before 1900, which a workbook's serials cannot
' hold, is written as its text with a warning naming the series, in the
' dataset library's Excel file and in WRITE's, never as an error cell or a
' bare day number; the others are date cells. A portable file's names
' longer than its 8 characters are made unique within them, with a
' warning listing each, and read back so.
' warns: dates before 1900, which the workbook's date cells cannot hold, written as texts in column DAY
' warns: Dates before 1900, which the file's date cells cannot hold, written as texts: DAY
' warns: names an SPSS portable file cannot hold (8 characters, a letter first) written as: LONGNAME_ONE as LONGNAME, LONGNAME_TWO as LONGNAM1
include ../../../lang/tests/programs/_fn_checks
wfcreate(wf=saved) u 4
series id = @obsid
series day = @dateval("1850-06-15")
day(2) = @dateval("1899-12-31")
day(3) = @dateval("1900-03-01")
day(4) = @dateval("2150-12-31")
day.setformat "YYYY-MM-DD"
series gdp = 1.5 * id
pagesave saved.csv
pagesave(type=excel) saved.xls
pagesave(type=stata, s=v11) saved.dta
pagesave(type=sasxport) saved.xpt
write(t=xls) written.xls id day gdp
shell /usr/bin/python3 data/awkward/check_written_values.py saved.csv saved.xls written.xls saved.dta saved.xpt
' Tamrix reads its own dates back from both workbooks.
for %f saved.xls written.xls
  wfopen {%f}
  if @datestr(day(1), "YYYY-MM-DD") <> "1850-06-15" or @datestr(day(4), "YYYY-MM-DD") <> "2150-12-31" then
    call fail(%f + " reads the days " + @datestr(day(1), "YYYY-MM-DD") + " and " + @datestr(day(4), "YYYY-MM-DD"))
  endif
  wfclose
next
wfselect saved
series longname_one = id
series longname_two = -id
pagesave(type=spssport) names.por
wfopen names.por
if not @isobject("longname") or not @isobject("longnam1") or @sum(longnam1) <> -10 then
  call fail("names.por does not hold LONGNAME and LONGNAM1")
endif
' A dated page saves its dates to both SPSS formats, in a column they can
' name (DATE_), and reads back dated.
wfcreate(wf=years) a 2001 2004
series gdp = @trend
pagesave(type=spss) years.sav
pagesave(type=spssport) years.por
for %f years.sav years.por
  wfopen {%f}
  if @pagefreq <> "A" or @otod(1) <> "2001" or @sum(gdp) <> 6 then
    call fail(%f + " reads as " + @pagefreq + " from " + @otod(1))
  endif
  wfclose
next
