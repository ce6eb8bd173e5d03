' Date columns of text files read as their writers wrote them
' (data/guesses/make_files.py): the layout of a column's dates is found from
' all of its texts, so month-first dates (02/28/2020 and 2/28/2020) read as
' day-first ones do, "2020-10" is the month, "13:45" the time of day, and a
' column whose every text reads in either order takes the user's order, as
' @dateval does: the reader and @dateval agree on every text.
include ../../../lang/tests/programs/_fn_checks

'' The column DAY of the file, row by row (X tells the row): each as the
' day or time given in the picture, and as @dateval reads the same text.
subroutine days(string %file, string %picture, string %wants, string %texts)
  wfopen data/guesses/dates_{%file}.csv
  if day.@type <> "SERIES" then
    call fail(%file + ": the dates read as " + day.@type)
  endif
  for !i = 1 to 3
    %want = @word(%wants, x(!i))
    %text = @word(%texts, x(!i))
    if @datestr(day(!i), %picture) <> %want or day(!i) <> @dateval(%text) then
      call fail(%file + ": " + %text + " reads " + @datestr(day(!i), %picture) + ", @dateval " + @datestr(@dateval(%text), %picture))
    endif
  next
  wfclose
endsub

call days("month_first", "YYYY-MM-DD", "2020-02-28 2020-03-15 2020-12-31", "02/28/2020 03/15/2020 12/31/2020")
call days("month_first_short", "YYYY-MM-DD", "2020-02-28 2020-03-05 2020-12-31", "2/28/2020 3/5/2020 12/31/2020")
call days("day_first", "YYYY-MM-DD", "2020-02-28 2020-03-15 2020-12-31", "28/02/2020 15/03/2020 31/12/2020")
call days("year_month", "YYYY-MM-DD", "2020-10-01 2020-11-01 2020-12-01", "2020-10 2020-11 2020-12")
call days("time_of_day", "HH:MI", "13:45 14:00 09:30", "13:45 14:00 09:30")
' The user's order is month first here, as @dateval's is.
call days("either_order", "YYYY-MM-DD", "2020-02-03 2020-04-05 2020-06-07", "02/03/2020 04/05/2020 06/07/2020")
