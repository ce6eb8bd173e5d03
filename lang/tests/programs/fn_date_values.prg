' Date numbers and date texts: @DATEVAL reads free-form text and text by a
' picture, @DATESTR writes by a picture (upper-case numeric tokens padded,
' lower-case ones not), @DATEPART takes a part, @MAKEDATE builds a date
' from numbers; as scalars and in series. A date number counts days from
' 1 January 0001 (day 0) with the time of day as a fraction: Python's
' date.toordinal() - 1 gives the values here. Also @NOW, @DATE, @TIME and
' @STRNOW against one another, and @TOC.
include _fn_checks
wfcreate u 2

' reading dates: free-form text, and text by a picture
call near("@dateval(""2020-03-04"")", 737487, 0)
call near("@dateval(""3/15/2001"")", 730558, 0)
call near("@dateval(""15 March 2001"")", 730558, 0)
call near("@dateval(""2001-03-15T10:30:00.5"")", 730558.437505787, 1e-15)
call near("@dateval(""1990Q1"")", 726467, 0)
call near("@dateval(""2/29/2024"")", 738944, 0)
call near("@dateval(""04.03.2020"", ""DD.MM.YYYY"")", 737487, 0)
call near("@dateval(""2020"", ""YYYY-MM-DD"")", 737424, 0)
call near("@dateval(""March 4 2020 13:05:09.250"", ""Month dd YYYY HH:MI:SS.SSS"")", 737487.5452459491, 1e-15)
call givesna("@dateval(""not a date"")")
call givesna("@dateval(""2/30/2020"")")

' writing dates by a picture
scalar day = 737487.5452459491
call text("@datestr(day, ""YYYY-MM-DD"")", "2020-03-04")
call text("@datestr(day, ""yyyy-mm-dd"")", "2020-3-4")
call text("@datestr(day, ""YY/MM"")", "20/03")
call text("@datestr(day, ""Month dd, YYYY"")", "March 4, 2020")
call text("@datestr(day, ""MON mon Mon"")", "MAR mar Mar")
call text("@datestr(day, ""DDD ddd day"")", "064 64 4th")
call text("@datestr(day, ""Wdy Weekday W"")", "Wed Wednesday 3")
call text("@datestr(day, ""YYYY[Q]Q"")", "2020Q1")
call text("@datestr(day, ""HH:MI:SS.SSS"")", "13:05:09.250")
call text("@datestr(day, ""hm:MI AM"")", "1:05 PM")
call text("@datestr(na, ""YYYY"")", "")
' without a picture: the page's calendar form, or on a page without dates
' the default form, month first
call textscalar("@datestr(day)", "3/4/2020 13:05:09")

' parts of a date
call near("@datepart(day, ""yyyy"")", 2020, 0)
call near("@datepart(day, ""mm"")", 3, 0)
call near("@datepart(day, ""dd"")", 4, 0)
call near("@datepart(day, ""q"")", 1, 0)
call near("@datepart(day, ""w"")", 3, 0)
call near("@datepart(day, ""hh"")", 13, 0)
call near("@datepart(day, ""mi"")", 5, 0)
call givesna("@datepart(na, ""yyyy"")")

' dates from numbers; parts not given start their period
call near("@makedate(20200304, ""yyyymmdd"")", 737487, 0)
call near("@makedate(2020, 3, 4, ""yyyy mm dd"")", 737487, 0)
call near("@makedate(2020064, ""yyyyddd"")", 737487, 0)
call near("@makedate(20201, ""yyyyq"")", 737424, 0)
call near("@makedate(2020, ""yyyy"")", 737424, 0)
call near("@makedate(202003, ""yyyymm"")", 737484, 0)
call near("@makedate(2020, 3, ""yyyy mm"")", 737484, 0)
call near("@makedate(2000, 2, ""yyyy q"")", 730210, 0)
call near("@makedate(03042020, ""mmddyyyy"")", 737487, 0)
call near("@makedate(13, 5, 9, ""hh mi ss"")", 0.5452430555555556, 1e-15)
call givesna("@makedate(2020, 13, 1, ""yyyy mm dd"")")

' a series of dates, observation by observation
series dates = @dateval("2020-03-04")
dates(2) = na
alpha written = @datestr(dates, "YYYY-MM-DD")
series months = @datepart(dates, "mm")
if written(1) <> "2020-03-04" or written(2) <> "" or months(1) <> 3 or not @isna(months(2)) then
  seterr "date functions of a series of dates are wrong"
endif

' the current date and time, each against the others
scalar now = @now
if @datestr(now, "MM/DD/YY") <> @date or @strnow("YYYY") <> @datestr(now, "YYYY") then
  seterr "@NOW, @DATE and @STRNOW disagree"
endif
if @len(@time) <> 5 or @mid(@time, 3, 1) <> ":" then
  seterr "@TIME should be HH:MI"
endif
if @nowstr("YYYY") <> @strnow("YYYY") then
  seterr "@NOWSTR should be @STRNOW"
endif
' the seconds since TIC
tic
!elapsed = @toc
if !elapsed < 0 or !elapsed > 60 then
  seterr "@TOC should give the seconds since TIC"
endif
