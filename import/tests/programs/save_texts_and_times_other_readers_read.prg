' A page of texts, numbers at the ends of the double range and times with
' fractions of a second saves to CSV, SPSS system and portable files, SAS
' transport and an SQLite table through ODBC, and each reads back with its
' times to the millisecond. Other programs read them as written: R's
' read.csv and as.POSIXct the CSV file, whose times are one form in the
' column (the seconds and the fraction where some value has them), and whose
' text with blanks at its ends is quoted; pandas' xport reader the SAS
' file's seconds since 1960; Python's sqlite3 the timestamp texts the ODBC
' driver stored and its texts, which reach the database as the characters
' they are ("caf" + e acute, the euro sign and the line break in UTF-8, not
' the code page's bytes), and read back so (data/independent/check_saved_*). No reader of SPSS files
' is installed: the program's own reading stands for them.
include ../../../lang/tests/programs/_fn_checks
wfcreate(wf=w) u 6
series id = @obsid
alpha name = "caf" + @chr(233)
name(2) = "  spaced  "
name(3) = "thr" + @chr(128) + @chr(10) + "ee"
name(4) = "four"
name(5) = "five"
name(6) = "six"
series x = 1 / 3
x(2) = 1.7976931348623157e308
x(3) = -@exp(1)
x(4) = 1e-300
x(5) = 2 ^ 53
x(6) = 123456789.123456789
series stamp = @dateval("2020-02-29") + 49556.5 / 86400
stamp(2) = @dateval("2038-01-19") + 11647 / 86400
stamp(3) = @dateval("1970-01-01")
stamp(4) = @dateval("1960-01-01") + 0.25
stamp(5) = @dateval("1970-01-01") + 0.25 / 86400
stamp(6) = @dateval("1960-01-01") + 23400.125 / 86400
stamp.setformat "YYYY-MM-DD HH:MI:SS.SSS"
pagesave(type=text) saved.csv
wfsave(type=spss) saved.sav
wfsave(type=spssport) saved.por
wfsave(type=sasxport) saved.xpt
shell rm -f saved.db
pagesave(type=odbc) "DRIVER=libsqlite3odbc.so;Database=saved.db" times
shell Rscript --vanilla data/independent/check_saved_texts.R saved.csv
shell /usr/bin/python3 data/independent/check_saved_times.py saved.xpt saved.db times
%wants = "2020-02-29T13:45:56.500 2038-01-19T03:14:07.000 1970-01-01T00:00:00.000"
%wants = %wants + " 1960-01-01T06:00:00.000 1970-01-01T00:00:00.250 1960-01-01T06:30:00.125"
subroutine times(string %source)
  if @obssmpl <> 6 then
    call fail(%source + " gives " + @str(@obssmpl) + " rows")
  endif
  for !i = 1 to 6
    %got = @datestr(stamp(!i), "YYYY-MM-DD[T]HH:MI:SS.SSS")
    if %got <> @word(%wants, !i) then
      call fail(%source + ": row " + @str(!i) + " has the time " + %got + ", not " + @word(%wants, !i))
    endif
  next
endsub
for %f saved.csv saved.sav saved.por saved.xpt
  wfopen {%f}
  call times(%f)
  wfclose
next
wfopen(type=odbc) "DRIVER=libsqlite3odbc.so;Database=saved.db" times
call times("the ODBC table")
%names = "caf" + @chr(233) + "|  spaced  |thr" + @chr(128) + @chr(10) + "ee|four|five|six"
for !i = 1 to 6
  %want = %names
  for !k = 1 to !i - 1
    %want = @mid(%want, @instr(%want, "|") + 1)
  next
  if @instr(%want, "|") > 0 then
    %want = @left(%want, @instr(%want, "|") - 1)
  endif
  if @len(name(!i)) <> @len(%want) or name(!i) <> %want then
    call fail("the ODBC table: row " + @str(!i) + " has the text [" + name(!i) + "], not [" + %want + "]")
  endif
next
