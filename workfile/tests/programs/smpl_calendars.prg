' SMPL on pages of the daily, intraday, weekly, monthly and undated
' calendars: dates falling on a weekend of a 5-day week, dates with times
' of day, dates inside a week, bounds of a coarser frequency, conditions on
' the observation's weekday and hour, observation numbers. January 2001
' begins on a Monday.
include _wf_checks

subroutine case(string %text, string %n, string %first, string %last)
  smpl {%text}
  !n = @val(%n)
  call same("SMPL " + %text + ": @OBSSMPL", @obssmpl, !n)
  call sametext("SMPL " + %text + ": first observation", @otods(1), %first)
  call sametext("SMPL " + %text + ": last observation", @otods(!n), %last)
endsub

wfcreate d5 1/1/2001 1/31/2001
call case("1/3/2001 1/9/2001", "5", "1/03/2001", "1/09/2001")
' a Saturday start is the Monday after it
call case("1/6/2001 1/8/2001", "1", "1/08/2001", "1/08/2001")
call case("2001m1 2001m1", "23", "1/01/2001", "1/31/2001")
call case("@first+5 @first+9", "5", "1/08/2001", "1/12/2001")
call case("1/15/2001 @last if @weekday = 1", "3", "1/15/2001", "1/29/2001")
' a weekend alone holds no weekday
smpl @all
call fails("smpl 1/6/2001 1/7/2001", "Range Error")

wfcreate h 1/1/2001 1/2/2001
call case("1/1/2001 10:00 1/1/2001 12:00", "3", "1/01/2001 10:00", "1/01/2001 12:00")
call case("1/2/2001 @last", "24", "1/02/2001 00:00", "1/02/2001 23:00")
call case("@all if @hour >= 22", "4", "1/01/2001 22:00", "1/02/2001 23:00")

' weeks from Wednesday 3 January: a date is the week it falls in
wfcreate w 1/3/2001 3/1/2001
call case("1/10/2001 1/24/2001", "3", "1/10/2001", "1/24/2001")
call case("1/12/2001 1/20/2001", "2", "1/10/2001", "1/17/2001")

wfcreate m 2001m1 2002m12
call case("2002 2002", "12", "2002M01", "2002M12")
call case("2001q2 2001q3", "6", "2001M04", "2001M09")
call case("2001 2001m3", "3", "2001M01", "2001M03")

wfcreate u 10
call case("3 5", "3", "3", "5")
call case("@first+1 @last-7", "2", "2", "3")
