' A series stored over one range and fetched into a page of the same
' frequency over another holds, at each of the page's observations, the
' stored value of that period, and NA where the stored range has none:
' pages inside it, around it, overlapping its start or its end, or apart
' from it, fetched by a pattern and by the names. The stored values are
' the periods' own numbers (the year; for quarters ten times the year plus
' the quarter), one of them NA.
include _db_checks
wfcreate(wf=made) a 1990 2020
dbcreate ranges
series yr = @year
smpl 1995 1995
yr = na
smpl @all
store(d=ranges) yr
wfcreate(wf=madeq) q 2000q1 2004q4
series qr = 10 * @year + @quarter
store(d=ranges) qr

' Each page: its range, then the observations the fetched series must hold.
%pages = "2001 2020|1985 1995|2015 2030|2040 2045|1990 2020|1970 2050"
%counts = "20 5 6 0 30 30"
for !p = 1 to 6
  %range = @word(@replace(%pages, "|", " "), 2 * !p - 1) + " " + @word(@replace(%pages, "|", " "), 2 * !p)
  for !way = 1 to 2
    wfcreate(wf=into{!p}{!way}) a {%range}
    if !way = 1 then
      fetch(d=ranges) y*
    else
      fetch(d=ranges) yr
    endif
    %at = %range + " by " + @word("pattern names", !way)
    call is(%at + ": values", @obs(yr), @val(@word(%counts, !p)))
    ' Where a value is held it is the year's own.
    series off = @abs(yr - @year)
    if @obs(off) > 0 then
      call is(%at + ": largest difference from the year", @max(off), 0)
    endif
    ' A year in the stored range but 1995 holds its value; 1995 and the
    ' years outside it hold NA.
    !first = @val(@word(%range, 1))
    !last = @val(@word(%range, 2))
    for !y = !first to !last
      if !y >= 1990 and !y <= 2020 and !y <> 1995 then
        call is(%at + ": " + @str(!y), @elem(yr, @str(!y)), !y)
      else
        call isna(%at + ": " + @str(!y), @elem(yr, @str(!y)))
      endif
    next
    wfclose
  next
next

' Quarters: a page that overlaps the stored range's end and one that
' starts before it.
wfcreate(wf=laterq) q 2003q3 2006q2
fetch(d=ranges) q*
call is("later quarters: values", @obs(qr), 6)
call is("2003q3", @elem(qr, "2003q3"), 20033)
call is("2004q4", @elem(qr, "2004q4"), 20044)
call isna("2005q1", @elem(qr, "2005q1"))
wfcreate(wf=earlierq) q 1999q2 2000q3
fetch(d=ranges) qr
call is("earlier quarters: values", @obs(qr), 3)
call isna("1999q4", @elem(qr, "1999q4"))
call is("2000q1", @elem(qr, "2000q1"), 20001)
call is("2000q3", @elem(qr, "2000q3"), 20003)
