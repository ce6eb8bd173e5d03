' Dates and timestamps of an ODBC data source keep their whole years: the
' first day of the calendar and a day of the year 99 are no two-digit
' years of the 2000s (data/independent/make_files.sh wrote them to SQLite).
include ../../../lang/tests/programs/_fn_checks
wfopen data/independent/first_days.dsn days
for !i = 1 to 3
  %want = @word("0001-01-01 0099-12-31 2024-02-29", id(!i))
  if @datestr(day(!i), "YYYY-MM-DD") <> %want or @datestr(stamp(!i), "YYYY-MM-DD") <> %want then
    call fail("row " + @str(id(!i)) + " reads " + @datestr(day(!i), "YYYY-MM-DD") + " and " + @datestr(stamp(!i), "YYYY-MM-DD"))
  endif
next
' Day 0 is 0001-01-01; the noon of 0099-12-31 is half a day on.
if day(1) <> 0 or stamp(2) - day(2) <> 0.5 then
  call fail("the first day is " + @str(day(1)) + ", the noon stamp " + @str(stamp(2) - day(2)))
endif
