' COPY of series between pages of other frequencies, with every conversion
' method: down by average, sum, first, last, maximum and minimum (with NA
' skipped or propagated), up by constant, quadratic, linear and cubic
' matches; the method a series keeps with SETCONVERT; daily to monthly,
' weekly to monthly and annual pages of other ranges; and from another
' workfile. Values by hand: X is 0 to 23 on 1990M01 to 1991M12, NA in
' 1990M05 (so 1990 sums to 66 - 4 = 62 over 11 months); Y is 10, 20, 30 on
' 1990 to 1992, a line, which every matching method follows: quarter q of a
' year t is Y(t) + 10 (q - 2.5) / 4 under quadratic-match average, a quarter
' of that under quadratic-match sum, and the line through the year ends
' under linear- and cubic-match last.
include ../../../workfile/tests/programs/_wf_checks

wfcreate(wf=conv, page=mon) m 1990m1 1991m12
series x = @trend
x(5) = na
pagecreate(page=ann) a 1990 1992
pageselect mon

' The values wanted come as texts: a scalar argument would live on the page
' of the call, out of sight once the subroutine selects another.
subroutine down(string %method, string %y1990, string %y1991)
  copy(c={%method}) mon\x ann\x_{%method}
  pageselect ann
  !want1 = {%y1990}
  !want2 = {%y1991}
  call same("C=" + %method + " in 1990", x_{%method}(1), !want1)
  call same("C=" + %method + " in 1991", x_{%method}(2), !want2)
  call same("C=" + %method + " in 1992, no months", x_{%method}(3), na)
  pageselect mon
endsub

call down("a", "62 / 11", "17.5")
call down("s", "62", "210")
call down("f", "0", "12")
call down("l", "11", "23")
call down("x", "11", "23")
call down("m", "0", "12")
' N propagates NA: a year with a missing month is NA
call down("an", "na", "17.5")
call down("sn", "na", "210")
' the method the series keeps serves a copy without C=
x.setconvert s
copy mon\x ann\kept
pageselect ann
call same("the SETCONVERT S method in 1991", kept(2), 210)

series y = 10 * (@trend + 1)
pagecreate(page=qtr) q 1990 1992
pageselect ann

subroutine up(string %method, string %quarters)
  copy(c={%method}) ann\y qtr\y_{%method}
  pageselect qtr
  for !q = 1 to 4
    !want = @val(@word(%quarters, !q))
    call same("C=" + %method + " in 1991Q" + @str(!q), y_{%method}(4 + !q), !want)
  next
  pageselect ann
endsub

call up("r", "20 20 20 20")
call up("d", "5 5 5 5")
call up("q", "16.25 18.75 21.25 23.75")
call up("t", "4.0625 4.6875 5.3125 5.9375")
call up("i", "12.5 15 17.5 20")
call up("c", "12.5 15 17.5 20")
pageselect qtr
' the matches hold over each year: the mean, the sum, the last quarter
call same("mean of C=Q over 1990", (y_q(1) + y_q(2) + y_q(3) + y_q(4)) / 4, 10)
call same("sum of C=T over 1992", y_t(9) + y_t(10) + y_t(11) + y_t(12), 30)
call same("C=I in 1990Q4", y_i(4), 10)
call same("C=I before the first year's end", y_i(3), na)

' days to months by the mean: 1 to 31 in January, 1 to 28 in February
pagecreate(page=days) d7 1/1/2001 2/28/2001
series dom = @day
pagecreate(page=months) m 2001m1 2001m2
copy days\dom months\dom
call same("mean day of January", dom(1), 16)
call same("mean day of February", dom(2), 14.5)
' weeks from Wednesday 3 January fall in the month they start in
pagecreate(page=weeks) w 1/3/2001 2/28/2001
series wk = @trend
copy(c=s) weeks\wk months\wk
pageselect months
call same("weeks starting in January", wk(1), 0 + 1 + 2 + 3 + 4)
call same("weeks starting in February", wk(2), 5 + 6 + 7 + 8)
' pages of one frequency meet at their dates
pagecreate(page=early) a 1985 1995
series yr = @year
pagecreate(page=late) a 1990 1999
copy early\yr late\yr
call same("1990 copied from 1985-1995", yr(1), 1990)
call same("1995 copied from 1985-1995", yr(6), 1995)
call same("1996, beyond the source", yr(7), na)

' from another workfile
wfcreate(wf=other, page=ann) a 1990 1991
' (X keeps its SETCONVERT S method there too)
copy conv::mon\x x
call same("1991 from the monthly page of another workfile", x(2), 210)
copy(c=f) conv::mon\x first
call same("first month of 1990 from another workfile", first(1), 0)
copy(c=r) x conv::mon\back
wfselect conv
pageselect mon
call same("back on the monthly page in 1991M01", back(13), 210)

call expecterror
copy(c=z) mon\x ann\z
call failedwith("COPY(C=Z)", @lasterrstr, @errorcount, "Invalid frequency conversion option")
pagecreate(page=und) u 5
pageselect mon
call fails("copy mon\x und\x", "Copy between undated workfiles only supported by match merge")
