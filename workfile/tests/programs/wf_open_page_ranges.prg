' A page saved and opened again keeps its range at every frequency:
' multi-year, annual, semi-annual, quarterly, monthly, twice-monthly,
' ten-day, fortnightly, weekly, 5- and 7-day daily, custom weeks, intraday
' with and without a window of days and hours, and undated. The opened page
' gives the count, the frequency and the labels of its first and last
' observation that it was made with (the same calendar arithmetic as
' wf_frequencies.prg, checked with Python's datetime), the labels of every
' observation as the page made them before the save, its saved sample, and
' the values of a series over all of it.
include _wf_checks

subroutine reopened(string %spec, string %n, string %freq, string %first, string %last)
  wfcreate(wf=ranges) {%spec}
  !n = @val(%n)
  series t = @trend
  ' The labels as the page made them, before the save
  alpha made
  for !i = 1 to !n
    made(!i) = @otod(!i)
  next
  ' A sample of all but the first and last observations, when there are three
  if !n > 2 then
    smpl @first+1 @last-1
  endif
  %smpl = @pagesmpl
  wfsave ranges
  wfclose
  wfopen ranges.wf1
  call same("WFOPEN " + %spec + ": @OBSRANGE", @obsrange, !n)
  call sametext("WFOPEN " + %spec + ": @PAGEFREQ", @pagefreq, %freq)
  call sametext("WFOPEN " + %spec + ": first label", @otod(1), %first)
  call sametext("WFOPEN " + %spec + ": last label", @otod(!n), %last)
  call same("WFOPEN " + %spec + ": @DTOO of the last label", @dtoo(%last), !n)
  call sametext("WFOPEN " + %spec + ": @PAGESMPL", @pagesmpl, %smpl)
  if !n > 2 then
    call same("WFOPEN " + %spec + ": @OBSSMPL", @obssmpl, !n - 2)
  else
    call same("WFOPEN " + %spec + ": @OBSSMPL", @obssmpl, !n)
  endif
  call same("WFOPEN " + %spec + ": @ISPANEL", @ispanel, 0)
  smpl @first @last
  call same("WFOPEN " + %spec + ": @OBSSMPL from @FIRST to @LAST", @obssmpl, !n)
  smpl @all
  call same("WFOPEN " + %spec + ": @OBSSMPL over all of it", @obssmpl, !n)
  call sametext("WFOPEN " + %spec + ": first label of the whole sample", @otods(1), %first)
  !moved = 0
  for !i = 1 to !n
    if @otod(!i) <> made(!i) or t(!i) <> !i - 1 then
      !moved = !moved + 1
    endif
  next
  call same("WFOPEN " + %spec + ": labels or values that moved", !moved, 0)
  wfclose
endsub

call reopened("2y 1990 2000", "6", "2A", "1990", "2000")
call reopened("10y 1950 2000", "6", "10A", "1950", "2000")
call reopened("a 1990 2000", "11", "A", "1990", "2000")
call reopened("s 1990 2000s2", "22", "S", "1990S1", "2000S2")
call reopened("q 1990q2 2000q1", "40", "Q", "1990Q2", "2000Q1")
call reopened("m 1990m2 1991m1", "12", "M", "1990M02", "1991M01")
call reopened("bm 1990 1991", "48", "BM", "1/01/1990", "12/16/1991")
call reopened("t 1990 1990m2", "6", "T", "1/01/1990", "2/21/1990")
call reopened("f 1/3/1990 1990m3", "7", "F", "1/03/1990", "3/28/1990")
call reopened("w 1/3/2001 3/1/2001", "9", "W", "1/03/2001", "2/28/2001")
call reopened("d5 1/1/2001 1/31/2001", "23", "D5", "1/01/2001", "1/31/2001")
call reopened("d7 1/1/2001 1/31/2001", "31", "D7", "1/01/2001", "1/31/2001")
call reopened("d(1,4) 1/1/2001 1/31/2001", "19", "D(1-4)", "1/01/2001", "1/31/2001")
call reopened("h(1-5, 9:00-17:00) 1/1/2001 1/2/2001", "18", "H(1-5,9:00-17:59:59)", "1/01/2001 09:00", "1/02/2001 17:00")
call reopened("15min 1/1/2001 1/1/2001", "96", "15Min", "1/01/2001 00:00", "1/01/2001 23:45")
call reopened("min(1-7, 9:30-10:29) 1/1/2001 1/2/2001", "120", "Min(1-7,9:30-10:29:59)", "1/01/2001 09:30", "1/02/2001 10:29")
call reopened("sec 1/1/2001 9:00:00 1/1/2001 9:59:59", "3600", "Sec", "1/01/2001 09:00:00", "1/01/2001 09:59:59")
call reopened("u 25", "25", "U", "1", "25")
call reopened("u 2", "2", "U", "1", "2")
call reopened("u 1", "1", "U", "1", "1")
