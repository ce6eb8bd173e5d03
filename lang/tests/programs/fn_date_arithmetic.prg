' Date arithmetic: @DATEADD moves a date by a number of units, @DATEDIFF
' counts the units from one date to another (rounded down), @DATEFLOOR
' moves a date back to the start of its unit or of a block of units
' (counted from Monday 1 January 2001); as scalars and in series. Units:
' a or y years, s half years, q quarters, m months, t ten days, f
' fortnights, w weeks, b business days, d days, h, mi and ss. Month ends
' are kept within the month; a business day step skips weekends.
' Values from Python's date.toordinal() - 1.
include _fn_checks
wfcreate u 2
scalar jan31 = 737454
scalar mar16 = 737499

call near("@dateadd(jan31, 1, ""d"")", 737455, 0)
call near("@dateadd(jan31, -31, ""d"")", 737423, 0)
call near("@dateadd(jan31, 1, ""w"")", 737461, 0)
call near("@dateadd(jan31, 1, ""f"")", 737468, 0)
call near("@dateadd(jan31, 1, ""t"")", 737464, 0)
' 31 January 2020 plus a month is 29 February (a leap year), plus 13
' months 28 February 2021
call near("@dateadd(jan31, 1, ""m"")", 737483, 0)
call near("@dateadd(jan31, 13, ""m"")", 737848, 0)
call near("@dateadd(jan31, 1, ""q"")", 737544, 0)
call near("@dateadd(jan31, 1, ""s"")", 737636, 0)
call near("@dateadd(jan31, 1, ""a"")", 737820, 0)
call near("@dateadd(jan31, 1, ""y"")", 737820, 0)
' Friday 31 January: one business day on is Monday 3 February, five back
' is Friday 24 January
call near("@dateadd(jan31, 1, ""b"")", 737457, 0)
call near("@dateadd(jan31, -5, ""b"")", 737447, 0)
call near("@dateadd(jan31, 36, ""h"")", 737455.5, 1e-15)
call near("@dateadd(jan31, 90, ""mi"")", 737454.0625, 1e-15)
call near("@dateadd(jan31, 30, ""ss"")", 737454 + 30 / 86400, 1e-15)
call givesna("@dateadd(na, 1, ""d"")")
call givesna("@dateadd(jan31, na, ""d"")")

' from 31 January to 16 March 2020: 45 days, 31 weekdays
call near("@datediff(mar16, jan31, ""d"")", 45, 0)
call near("@datediff(jan31, mar16, ""d"")", -45, 0)
call near("@datediff(mar16, jan31, ""w"")", 6, 0)
call near("@datediff(jan31, mar16, ""w"")", -7, 0)
call near("@datediff(mar16, jan31, ""m"")", 1, 0)
call near("@datediff(mar16, jan31, ""b"")", 31, 0)
call near("@datediff(mar16, jan31, ""h"")", 1080, 0)
call near("@datediff(737863, jan31, ""a"")", 1, 0)
call near("@datediff(737863, jan31, ""q"")", 4, 0)
call givesna("@datediff(na, jan31, ""d"")")

' Sunday 17 May 2020 13:45
scalar may17 = 737561 + 13.75 / 24
call near("@datefloor(may17, ""d"")", 737561, 0)
call near("@datefloor(may17, ""h"")", 737561 + 13 / 24, 1e-15)
call near("@datefloor(may17, ""w"")", 737555, 0)
call near("@datefloor(may17, ""m"")", 737545, 0)
call near("@datefloor(may17, ""q"")", 737515, 0)
call near("@datefloor(may17, ""s"")", 737424, 0)
call near("@datefloor(may17, ""a"")", 737424, 0)
' blocks of two: counted from 2001, 2020 is an odd year and its first
' quarter the start of an odd-numbered pair
call near("@datefloor(may17, ""a"", 2)", 737059, 0)
call near("@datefloor(may17, ""q"", 2)", 737424, 0)
call near("@datefloor(may17, ""m"", 2)", 737545, 0)
call givesna("@datefloor(may17, ""m"", 0)")
call givesna("@datefloor(na, ""m"")")

' a series of dates, observation by observation
series start = jan31
start(2) = mar16
series later = @dateadd(start, 1, "m")
series gap = @datediff(later, start, "d")
if later(1) <> 737483 or later(2) <> 737530 or gap(1) <> 29 or gap(2) <> 31 then
  seterr "date arithmetic over a series of dates is wrong"
endif
