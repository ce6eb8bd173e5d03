' The date members of a series: @FIRST and @LAST are the dates of its first
' and last observations with a value in the current sample, @FIRSTALL and
' @LASTALL over the whole page; "None" when there is no value. On a panel
' page @FIRSTALL and @LASTALL are the first and last periods at which every
' cross-section has a value, while @FIRST and @LAST take any
' cross-section's.
include ../../../lang/tests/programs/_fn_checks
wfcreate q 2001q1 2002q4
series y = na
y(2) = 1
y(7) = 5
call textscalar("y.@first", "2001Q2")
call textscalar("y.@last", "2002Q3")
smpl 2001q3 2002q4
call textscalar("y.@first", "2002Q3")
call textscalar("y.@last", "2002Q3")
smpl 2002q1 2002q1
call textscalar("y.@first", "None")
call textscalar("y.@last", "None")
call textscalar("y.@firstall", "2001Q2")
call textscalar("y.@lastall", "2002Q3")
smpl @all
' One value: first and last are the same observation.
series one = na
one(4) = 0
call textscalar("one.@first", "2001Q4")
call textscalar("one.@last", "2001Q4")
series none = na
call textscalar("none.@first", "None")
call textscalar("none.@lastall", "None")
' An alpha series: an empty text is a missing value.
alpha s = ""
s(3) = "q"
s(5) = "r"
call textscalar("s.@first", "2001Q3")
call textscalar("s.@last", "2002Q1")
' The dates serve as a sample.
%f = y.@first
%l = y.@last
smpl {%f} {%l}
if @obssmpl <> 6 then
  call fail("the sample from y.@first to y.@last holds " + @str(@obssmpl) + " observations, not 6")
endif
smpl @all
' A matrix has no such member.
matrix m = 1
call fails("string q = m.@first", "@FIRST is not a member or procedure of M")

' A panel of three cross-sections over 2001-2005: the second starts in 2003,
' the third ends in 2004; u misses only the first cross-section's 2001.
wfcreate a 2001 2005 3
series x = 1
x = @iif(@crossid = 2 and @year < 2003, na, x)
x = @iif(@crossid = 3 and @year = 2005, na, x)
call textscalar("x.@first", "2001")
call textscalar("x.@firstall", "2003")
call textscalar("x.@last", "2005")
call textscalar("x.@lastall", "2004")
' Within a sample that ends before the third cross-section's last value.
smpl 2001 2003
call textscalar("x.@last", "2003")
call textscalar("x.@lastall", "2004")
smpl @all
series u = @iif(@crossid = 1 and @year = 2001, na, 1)
call textscalar("u.@first", "2001")
call textscalar("u.@firstall", "2002")
call textscalar("u.@lastall", "2005")
' Values that never meet in one period: no period has them all.
series apart = @iif(@crossid = 1 and @year = 2001, 1, na)
apart = @iif(@crossid = 2 and @year = 2005, 2, apart)
call textscalar("apart.@first", "2001")
call textscalar("apart.@last", "2005")
call textscalar("apart.@firstall", "None")
call textscalar("apart.@lastall", "None")
