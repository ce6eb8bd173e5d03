' WFCREATE at every frequency: multi-year, annual, semi-annual, quarterly,
' monthly, twice-monthly, ten-day, fortnightly, weekly, 5- and 7-day daily,
' custom weeks, intraday with and without a window of days and hours, and
' undated. Each page gives its count of observations, its frequency, the
' labels of its first and last observation, a whole sample and no panel.
' Counts and dates by calendar arithmetic (checked with Python's datetime):
' January 2001 begins on a Monday and has 23 weekdays and 19 days from
' Monday to Thursday; 1 January 1990 is a Monday and the first day of a
' fortnight; a weekly or fortnightly page begins on the day its start names.
include _wf_checks

' The count comes as a text: a scalar argument would live in the workfile
' that was active at the call, not in the one the subroutine makes.
subroutine page(string %spec, string %n, string %freq, string %first, string %last)
  wfcreate {%spec}
  !n = @val(%n)
  call same("WFCREATE " + %spec + ": @OBSRANGE", @obsrange, !n)
  call same("WFCREATE " + %spec + ": @OBSSMPL", @obssmpl, !n)
  call sametext("WFCREATE " + %spec + ": @PAGEFREQ", @pagefreq, %freq)
  call sametext("WFCREATE " + %spec + ": first label", @otod(1), %first)
  call sametext("WFCREATE " + %spec + ": last label", @otod(!n), %last)
  call same("WFCREATE " + %spec + ": @DTOO of the last label", @dtoo(%last), !n)
  call sametext("WFCREATE " + %spec + ": @PAGESMPL", @pagesmpl, "@ALL")
  call same("WFCREATE " + %spec + ": @ISPANEL", @ispanel, 0)
  wfclose
endsub

' multi-year pages count their periods from the start year
call page("2y 1990 2000", "6", "2A", "1990", "2000")
call page("10y 1950 2000", "6", "10A", "1950", "2000")
call page("3y 1991 2000", "4", "3A", "1991", "2000")
call page("a 1990 2000", "11", "A", "1990", "2000")
call page("s 1990 2000s2", "22", "S", "1990S1", "2000S2")
call page("q 1990q2 2000q1", "40", "Q", "1990Q2", "2000Q1")
call page("m 1990m2 1991m1", "12", "M", "1990M02", "1991M01")
call page("bm 1990 1991", "48", "BM", "1/01/1990", "12/16/1991")
' ten-day periods start on the 1st, 11th and 21st of each month
call page("t 1990 1990m2", "6", "T", "1/01/1990", "2/21/1990")
call page("f 1990 1990m3", "7", "F", "1/01/1990", "3/26/1990")
call page("f 1/3/1990 1990m3", "7", "F", "1/03/1990", "3/28/1990")
call page("w 1/1/2001 3/1/2001", "9", "W", "1/01/2001", "2/26/2001")
call page("w 1/3/2001 3/1/2001", "9", "W", "1/03/2001", "2/28/2001")
call page("d5 1/1/2001 1/31/2001", "23", "D5", "1/01/2001", "1/31/2001")
' a 5-day page that starts on a Saturday begins on the Monday after it; one
' that ends on a Saturday ends on the Friday before
call page("d5 1/6/2001 1/8/2001", "1", "D5", "1/08/2001", "1/08/2001")
call page("d5 1/1/2001 1/6/2001", "5", "D5", "1/01/2001", "1/05/2001")
call page("d7 1/1/2001 1/31/2001", "31", "D7", "1/01/2001", "1/31/2001")
call page("d(1,4) 1/1/2001 1/31/2001", "19", "D(1-4)", "1/01/2001", "1/31/2001")
call page("d(6,7) 1/1/2001 1/31/2001", "8", "D(6-7)", "1/06/2001", "1/28/2001")
call page("h 1/1/2001 1/2/2001", "48", "H", "1/01/2001 00:00", "1/02/2001 23:00")
' nine hours from 9:00 on each of two weekdays
call page("h(1-5, 9:00-17:00) 1/1/2001 1/2/2001", "18", "H(1-5,9:00-17:59:59)", "1/01/2001 09:00", "1/02/2001 17:00")
call page("h 1/1/2001 9:30 1/1/2001 12:00", "4", "H", "1/01/2001 09:00", "1/01/2001 12:00")
call page("15min 1/1/2001 1/1/2001", "96", "15Min", "1/01/2001 00:00", "1/01/2001 23:45")
call page("min 1/1/2001 1/1/2001", "1440", "Min", "1/01/2001 00:00", "1/01/2001 23:59")
call page("min(1-7, 9:30-10:29) 1/1/2001 1/2/2001", "120", "Min(1-7,9:30-10:29:59)", "1/01/2001 09:30", "1/02/2001 10:29")
call page("sec 1/1/2001 9:00:00 1/1/2001 9:59:59", "3600", "Sec", "1/01/2001 09:00:00", "1/01/2001 09:59:59")
call page("u 25", "25", "U", "1", "25")
call page("u 1", "1", "U", "1", "1")
