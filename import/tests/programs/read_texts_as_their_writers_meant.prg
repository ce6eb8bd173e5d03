' Files that pandas, R and openpyxl wrote with texts beyond ASCII, blanks at
' the ends of a text, numbers at both ends of the double range and times
' with fractions of a second (data/independent/make_texts_and_times.sh)
' open with the values their writers were given: UTF-8 with or without a
' byte-order mark, UTF-16 and Windows-1252 alike ("cafe" with its acute e
' is one character of the program's code page), the byte-order mark no part
' of the first column's name, quoted and preserved blanks kept and unquoted
' ones trimmed, the largest double written with fewer digits (which round
' above it) the largest double, the least subnormal number itself, and the
' workbook's serial 0 the 31 December 1899 it stands for. A Stata 114 file
' holding UTF-8 texts reads them as the characters they are.
include ../../../lang/tests/programs/_fn_checks
subroutine frame(string %file, string %spaced, scalar !tol)
  wfopen {%file}
  if @obssmpl <> 4 or not @isobject("id") then
    call fail(%file + " gives " + @str(@obssmpl) + " rows and columns " + @wlookup("*"))
  endif
  for !i = 1 to 4
    if id(!i) <> !i then
      call fail(%file + ": row " + @str(!i) + " has id " + @str(id(!i)))
    endif
  next
  if name(1) <> "caf" + @chr(233) then
    call fail(%file + ": row 1 reads [" + name(1) + "]")
  endif
  if name(2) <> %spaced then
    call fail(%file + ": row 2 reads [" + name(2) + "], not [" + %spaced + "]")
  endif
  if name(3) <> "a, " + @chr(34) + "b" + @chr(34) + @chr(10) + "c" or name(4) <> "plain" then
    call fail(%file + ": rows 3 and 4 read [" + name(3) + "] and [" + name(4) + "]")
  endif
  ' pandas writes every digit of a double, write.csv fifteen.
  if @abs(x(1) - 1 / 3) > !tol or @abs(x(4) + @exp(1)) > 3 * !tol then
    call fail(%file + ": 1/3 and -e read " + @str(x(1), "g17") + " and " + @str(x(4), "g17"))
  endif
  if x(2) <> 1.7976931348623157e308 then
    call fail(%file + ": the largest double reads " + @str(x(2), "g17"))
  endif
  ' The least subnormal number: above 0, and its half rounds to 0.
  if not (x(3) > 0 and x(3) / 2 = 0) then
    call fail(%file + ": 5e-324 reads " + @str(x(3), "g17"))
  endif
endsub
subroutine stamps(string %file)
  %wants = "2020-02-29T13:45:56.500 2038-01-19T03:14:07.000 1970-01-01T00:00:00.250 1960-01-01T06:30:00.125"
  for !i = 1 to 4
    %got = @datestr(stamp(!i), "YYYY-MM-DD[T]HH:MI:SS.SSS")
    if %got <> @word(%wants, !i) then
      call fail(%file + ": row " + @str(!i) + " has the time " + %got + ", not " + @word(%wants, !i))
    endif
  next
endsub
for %f pandas_texts pandas_texts_sig pandas_texts_utf16 pandas_texts_cp1252
  call frame("data/independent/" + %f + ".csv", "spaced", 0)
  call stamps(%f)
  wfclose
next
call frame("data/independent/r_texts.csv", "  spaced  ", 5e-15)
wfclose
call frame("data/independent/openpyxl_texts.xlsx", "  spaced  ", 0)
%days = "1899-12-31 2038-01-19 2020-02-29 1900-03-01"
for !i = 1 to 4
  if @datestr(day(!i), "YYYY-MM-DD") <> @word(%days, !i) then
    call fail("openpyxl's day " + @str(!i) + " reads " + @datestr(day(!i), "YYYY-MM-DD"))
  endif
next
wfclose
' A Stata 114 file whose writer put UTF-8 texts in it.
wfopen data/independent/utf8_texts_114.dta
if name(1) <> "caf" + @chr(233) or name(2) <> "plain" then
  call fail("the Stata file's texts read [" + name(1) + "] and [" + name(2) + "]")
endif
if name.@description <> "na" + @chr(239) + "ve label" then
  call fail("the Stata file's label reads [" + name.@description + "]")
endif
