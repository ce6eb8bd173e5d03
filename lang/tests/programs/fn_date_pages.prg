' The date functions of a page's observations on pages of several
' frequencies (annual, quarterly, monthly, weekly, 5- and 7-day daily,
' hourly and by the minute): @YEAR, @QUARTER, @MONTH, @DAY, @WEEKDAY,
' @DATE, @ENDDATE, @HOUR, @MINUTE, @SECOND, @HOURF, @STRDATE, @DATEPART of
' the observation, @ISPERIOD, @SEAS, @TREND, @TRENDC and @OBSNUM in series;
' @OTOD, @OTODS, @DTOO, @ELEM, @OBSRANGE, @OBSSMPL, and @DATEVAL and
' @DATESTR with the page's calendar. Dates from Python's datetime.
include _fn_checks

' the value of a series expression at one observation
subroutine at(string %e, scalar k, scalar want)
  series fn_o = {%e}
  call within(%e + " at observation " + @str(k), fn_o(k), want, 1e-13)
endsub

subroutine textat(string %e, scalar k, string %want)
  alpha fn_t = {%e}
  if fn_t(k) <> %want then
    call fail(%e + " at observation " + @str(k) + " gives [" + fn_t(k) + "], not [" + %want + "]")
  endif
endsub

' annual: observation 2 is 2001, which begins on a Monday
wfcreate a 2000 2005
call at("@year", 2, 2001)
call at("@quarter", 2, 1)
call at("@month", 2, 1)
call at("@day", 2, 1)
call at("@weekday", 2, 1)
call at("@date", 2, 730485)
call at("@floor(@enddate)", 2, 730849)
' the end of a period is its last millisecond
call at("@enddate", 2, 730849 + 86399999 / 86400000)
call at("@trend", 2, 1)
call at("@obsnum", 2, 2)
call at("@isperiod(""2001"")", 2, 1)
call at("@isperiod(""2001"")", 3, 0)
call textat("@strdate(""YYYY-MM-DD"")", 2, "2001-01-01")
call textscalar("@otod(2)", "2001")
call nearscalar("@dtoo(""2003"")", 4, 0)
call nearscalar("@dateval(""2001"")", 730485, 0)
call textscalar("@datestr(730254)", "2000")
call nearscalar("@obsrange", 6, 0)
wfclose

' quarterly: observation 2 is 2000Q2, from Saturday 1 April to 30 June
wfcreate q 2000q1 2001q4
call at("@year", 2, 2000)
call at("@quarter", 2, 2)
call at("@month", 2, 4)
call at("@weekday", 2, 6)
call at("@date", 2, 730210)
call at("@floor(@enddate)", 2, 730300)
call at("@datepart(""mm"")", 2, 4)
call at("@seas(2)", 2, 1)
call at("@seas(2)", 3, 0)
call at("@seas(2)", 6, 1)
call at("@trend(""2001q1"")", 1, -4)
call at("@trendc", 5, 0)
call at("@isperiod(""2000"")", 4, 1)
call at("@isperiod(""2000"")", 5, 0)
call textat("@strdate(""YYYY[Q]Q"")", 2, "2000Q2")
call textscalar("@otod(2)", "2000Q2")
call nearscalar("@dtoo(""2001q3"")", 7, 0)
call nearscalar("@dateval(""2000q2"")", 730210, 0)
call textscalar("@datestr(730254)", "2000Q2")
series tens = 10 * @trend
call nearscalar("@elem(tens, ""2001q2"")", 50, 0)
alpha labels = "x" + @str(@trend)
call textscalar("@elem(labels, ""2000q3"")", "x2")
smpl 2001q1 2001q4
call textscalar("@otods(1)", "2001Q1")
call textscalar("@otods(4)", "2001Q4")
call textscalar("@otods(5)", "")
call textscalar("@otods(0)", "")
call nearscalar("@obssmpl", 4, 0)
call nearscalar("@obsrange", 8, 0)
smpl @all
wfclose

' monthly: observation 2 is February 2000, a leap year
wfcreate m 2000m1 2000m12
call at("@month", 2, 2)
call at("@quarter", 5, 2)
call at("@date", 2, 730150)
call at("@floor(@enddate)", 2, 730178)
call at("@seas(12)", 12, 1)
call at("@seas(12)", 11, 0)
call textscalar("@otod(2)", "2000M02")
call nearscalar("@dtoo(""2000m11"")", 11, 0)
wfclose

' weekly from Monday 3 January 2000: observation 2 is the week of the 10th
wfcreate w 1/3/2000 3/27/2000
call at("@date", 2, 730128)
call at("@floor(@enddate)", 2, 730134)
call at("@day", 2, 10)
call at("@weekday", 2, 1)
call textscalar("@otod(2)", "1/10/2000")
wfclose

' five days a week: observation 6 is Monday 10 January; 21 weekdays in all
wfcreate d5 1/3/2000 1/31/2000
call at("@day", 6, 10)
call at("@weekday", 6, 1)
call at("@weekday", 5, 5)
call nearscalar("@dtoo(""1/10/2000"")", 6, 0)
call nearscalar("@obsrange", 21, 0)
wfclose

' seven days a week from Saturday 1 January
wfcreate d7 1/1/2000 1/31/2000
call at("@weekday", 2, 7)
call at("@date", 2, 730120)
call nearscalar("@obsrange", 31, 0)
wfclose

' hourly from 9:00 to 17:00 on two days: observation 10 is 9:00 on the 4th
wfcreate h(1-7, 9:00-17:00) 1/3/2000 1/4/2000
call at("@hour", 2, 10)
call at("@hour", 10, 9)
call at("@day", 10, 4)
call at("@date", 10, 730122 + 9 / 24)
call nearscalar("@obsrange", 18, 0)
wfclose

' by the minute from 9:00 to 10:00: observation 3 is 9:02
wfcreate min(1-7, 9:00-10:00) 1/3/2000 1/3/2000
call at("@minute", 3, 2)
call at("@second", 3, 0)
call at("@hourf", 3, 9 + 2 / 60)
call textscalar("@otod(3)", "1/03/2000 09:02")
wfclose
