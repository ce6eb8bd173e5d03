' Dated panels made by WFCREATE with a count of cross-sections: the
' observations of each cross-section, @CROSSID, @OBSID, @YEAR and @TREND
' within a cross-section, lags that stop at a cross-section's start, the
' page functions and the labels of observations, and SMPL on the panel
' (date pairs and @FIRST/@LAST per cross-section, IF on the cross-section).
' Three cross-sections of the ten years 1990 to 1999: X = @TREND is 0 to 9
' in each, so a sum over years a to b is 3 (a + b)(b - a + 1) / 2.
include _wf_checks

wfcreate(wf=pan, page=years) a 1990 1999 3
call same("@OBSRANGE of 10 years by 3", @obsrange, 30)
call same("@ISPANEL", @ispanel, 1)
call sametext("@PAGEIDS", @pageids, "CROSSID DATEID")
call sametext("@PAGEFREQ", @pagefreq, "A")
series x = @trend
series cs = @crossid
series id = @obsid
series yr = @year
call same("sum of @TREND", @sum(x), 135)
call same("sum of @CROSSID", @sum(cs), 60)
call same("@CROSSID of observation 11", cs(11), 2)
call same("@OBSID of observation 12", id(12), 2)
call same("@YEAR of observation 11", yr(11), 1990)
call same("@YEAR of observation 30", yr(30), 1999)
call sametext("@OTOD(10)", @otod(10), "1999")
call sametext("@OTOD(11), the second cross-section's first", @otod(11), "1990")
call sametext("@OTOD(30)", @otod(30), "1999")
' a lag does not reach into the cross-section before
series lag1 = x(-1)
call same("observations of X(-1)", @obs(lag1), 27)
call same("sum of X(-1)", @sum(lag1), 108)
call same("X(-1) at a cross-section's first observation", @isna(lag1(21)), 1)
series lead1 = x(1)
call same("observations of X(1)", @obs(lead1), 27)

subroutine case(string %text, scalar n, scalar total, string %first)
  smpl {%text}
  call same("SMPL " + %text + ": @OBSSMPL", @obssmpl, n)
  call same("SMPL " + %text + ": sum of X", @sum(x), total)
  call sametext("SMPL " + %text + ": first observation", @otods(1), %first)
endsub

' each date pair applies in every cross-section
call case("1995 1999", 15, 105, "1995")
call case("@first @first+1", 6, 3, "1990")
call case("@last-1 @last", 6, 51, "1998")
call case("1990 1991 1998 1999", 12, 54, "1990")
call case("1980 1991", 6, 3, "1990")
call case("@all if cs = 2", 10, 45, "1990")
call case("1995 1996 if cs <> 2", 4, 22, "1995")
call case("@all if x(-1) >= 8", 3, 27, "1999")
smpl @all

' a quarterly panel of four cross-sections
pagecreate(page=quarters) q 1990q1 1991q4 4
call same("@OBSRANGE of 8 quarters by 4", @obsrange, 32)
call sametext("@PAGENAME", @pagename, "QUARTERS")
call sametext("@OTOD(9), the second cross-section's first", @otod(9), "1990Q1")
series q = @quarter
call same("sum of @QUARTER", @sum(q), 80)
smpl 1991q3 @last
call same("SMPL 1991Q3 @LAST on the quarterly panel", @obssmpl, 8)
