' The files other programs write that readers get wrong, read value by value
' (data/awkward/make_files.sh made them with pandas, openpyxl, R and
' LibreOffice): no word is lost in a guess of a column's type (a word among
' numbers keeps its column text, or the values read as missing are counted
' in a message, read_awkward_files_of_other_writers.stderr); the
' infinities and not-a-numbers of pandas, R and older Windows programs are
' missing numbers of a numeric column, in text files and workbooks; ISO
' 8601's leap second and 24:00 read as the next second and the next day's
' midnight; LibreOffice's negative serials before 1900 and the 1904 system
' read as their dates; a gzip'd CSV reads as the CSV.
include ../../../lang/tests/programs/_fn_checks
subroutine numbers(string %file, string %wants)
  wfopen {%file}
  if @len(x.@type) <> @len("SERIES") or x.@type <> "SERIES" then
    call fail(%file + ": x is " + x.@type + ", not numbers")
  endif
  %got = @str(@obsrange) + " " + @str(@obs(x)) + " " + @str(@sum(x))
  if @len(%got) <> @len(%wants) or %got <> %wants then
    call fail(%file + ": rows, numbers and their sum are " + %got + ", not " + %wants)
  endif
  wfclose
endsub
' inf, -inf, NaN (pandas); Inf, -Inf, NaN, NA (R's write.csv); 1.#INF,
' -1.#INF, -1.#IND, Infinity, -Infinity (the C runtime of older Windows programs).
call numbers("data/awkward/pandas_specials.csv", "5 2 4")
call numbers("data/awkward/pandas_specials.xlsx", "5 2 4")
call numbers("data/awkward/r_specials.csv", "6 2 4")
call numbers("data/awkward/windows_specials.csv", "6 1 2.5")

' A word in row 100 of 105 keeps the column text, every value as written.
wfopen data/awkward/word_in_row_100.csv
if @len(x.@type) <> @len("ALPHA") or x.@type <> "ALPHA" then
  call fail("the column with a word in row 100 is " + x.@type)
endif
' (The texts identify the rows, so the page is ordered by them: Y tells
' each row's place in the file.)
for !i = 1 to 105
  if (y(!i) = 100 and x(!i) <> "oops") or (y(!i) = 99 and x(!i) <> "148.5") then
    call fail("row " + @str(y(!i)) + " of the column reads " + x(!i))
  endif
next
wfclose
' Past the rows the column's type is chosen from, the two words are missing
' numbers, and the message on standard error counts them and names the
' column and their lines; scan=all chooses from every row and keeps them.
wfopen data/awkward/late_words.csv
if @obs(x) <> 10003 or @isna(x(10002)) = 0 or x(10005) <> 10005 then
  call fail("late_words.csv reads " + @str(@obs(x)) + " numbers")
endif
wfclose
wfopen data/awkward/late_words.csv "scan=all"
if @len(x.@type) <> @len("ALPHA") or x.@type <> "ALPHA" then
  call fail("late_words.csv read with scan=all gives " + x.@type)
endif
smpl if y = 10002 or y = 10004
if @obssmpl <> 2 or x(@ifirst(y)) <> "abc" then
  call fail("late_words.csv read with scan=all keeps " + @str(@obssmpl) + " rows")
endif
smpl @all
wfclose
' The same below the 30,000 rows of a workbook whose cells choose its
' columns' types, in a workbook streamed without a dimension: the words
' are missing numbers and the word a missing date, each counted on standard
' error by its row; the other cells are read (x = n / 4 and when =
' 2000-01-01 + n days in row n + 1).
wfopen data/awkward/openpyxl_streamed_late_words.xlsx
if @obs(x) <> 30003 or @isna(x(30002)) = 0 or @isna(x(30004)) = 0 or x(30005) <> 30005 / 4 then
  call fail("the streamed workbook reads " + @str(@obs(x)) + " numbers")
endif
if @obs(when) <> 30004 or @isna(when(30003)) = 0 or @datestr(when(30005), "YYYY-MM-DD") <> "2082-02-24" then
  call fail("the streamed workbook reads " + @str(@obs(when)) + " dates")
endif
wfclose

' The leap second is the second after 23:59:59; 24:00 the next midnight.
wfopen data/awkward/iso_leap_second.csv
%wants = "2016-12-31T23:59:59 2017-01-01T00:00:00 2017-01-01T00:00:01 2020-02-29T00:00:00 2017-01-01T00:00:00"
for !i = 1 to 5
  %got = @datestr(when(!i), "YYYY-MM-DD[T]HH:MI:SS")
  if %got <> @word(%wants, !i) then
    call fail("iso_leap_second.csv row " + @str(!i) + " reads " + %got)
  endif
next
if @len(@datestr(when(5), "SS.SSS")) <> @len("00.500") or @datestr(when(5), "SS.SSS") <> "00.500" then
  call fail("the leap second's half reads " + @datestr(when(5), "HH:MI:SS.SSS"))
endif
wfclose

' LibreOffice's serials: -18095 is 1850-06-15, 61 is 1900-03-01, 91677
' 2150-12-31, in its xlsx and its xls alike (rows 2 and 3 are its serials 0
' and 1, the days on which the 1900 systems of spreadsheets disagree).
for %f lo_dates.xlsx lo_dates.xls
  wfopen data/awkward/{%f}
  %got = @datestr(day(1), "YYYY-MM-DD") + " " + @datestr(day(4), "YYYY-MM-DD") + " " + @datestr(day(5), "YYYY-MM-DD")
  if @len(%got) <> @len("1850-06-15 1900-03-01 2150-12-31") or %got <> "1850-06-15 1900-03-01 2150-12-31" then
    call fail(%f + " reads the days " + %got)
  endif
  wfclose
next
' The 1904 system: serial 0.5 is 1904-01-01 12:00.
wfopen data/awkward/openpyxl_1904.xlsx
%got = @datestr(when(1), "YYYY-MM-DD HH:MI") + " " + @datestr(when(2), "YYYY-MM-DD") + " " + @datestr(when(3), "YYYY-MM-DD HH:MI:SS")
if @len(%got) <> @len("1904-01-01 12:00 2020-02-29 1999-12-31 23:59:59") or %got <> "1904-01-01 12:00 2020-02-29 1999-12-31 23:59:59" then
  call fail("openpyxl_1904.xlsx reads " + %got)
endif
wfclose

' A gzip'd CSV reads as the CSV it holds, named after it.
wfopen data/awkward/pandas_panel.csv.gz
if @obsrange <> 300 or @sum(gdp) <> 317400 or @upper(@wfname) <> "PANDAS_PANEL" then
  call fail("pandas_panel.csv.gz reads " + @str(@obsrange) + " rows summing to " + @str(@sum(gdp)) + " as " + @wfname)
endif
wfclose
' Stata's format 115 reads (stop_stata_format_118.prg refuses the later ones).
wfopen data/awkward/haven_numbered.dta
if @sum(gdp) <> 110 then
  call fail("haven_numbered.dta reads gdp summing to " + @str(@sum(gdp)))
endif
wfclose
