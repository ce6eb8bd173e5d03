' The pages, data and checks of the conversion programs (conv_into_*.prg):
' a page of each frequency holding X and the columns of the values wanted,
' from data/conversion_<page>.csv (data/make_conversion_reference.py wrote
' them), and X of every page stored in the database CONVDB for FETCH.
include _conversion_pages
for %conv_page d7 d5 w m q a
  pageselect p_{%conv_page}
  import data/conversion_{%conv_page}.csv
  series x_{%conv_page} = x
next
dbcreate convdb
' STORE reaches the series of other pages by page\name.
pageselect p_a
store(d=convdb) p_d7\x_d7 p_d5\x_d5 p_w\x_w p_m\x_m p_q\x_q x_a

!conv_cases = 0
!conv_failed = 0
%conv_failures = ""

' One case: X of the page `from` moved into the page `to` by the route
' (copy, link or fetch) with the method, against the column wanted there.
subroutine case(string %route, string %from, string %to, string %method, string %want)
  pageselect p_{%to}
  if %route = "copy" then
    copy(c={%method}) p_{%from}\x p_{%to}\got
  endif
  if %route = "link" then
    link got
    got.linkto(c={%method}) p_{%from}::x
  endif
  if %route = "fetch" then
    fetch(d=convdb, c={%method}) x_{%from}
    rename x_{%from} got
  endif
  !conv_cases = !conv_cases + 1
  series conv_gap = @abs(got - {%want}) / (1 + @abs({%want}))
  !conv_nas = @sum(@isna(got) <> @isna({%want}))
  !conv_gap = @max(conv_gap)
  if @isna(!conv_gap) then
    !conv_gap = 0
  endif
  if !conv_nas > 0 or !conv_gap > 1e-9 then
    !conv_failed = !conv_failed + 1
    ' The first observation that differs, for the report.
    for !conv_i = 1 to @obsrange
      if @isna(got(!conv_i)) <> @isna({%want}(!conv_i)) or @abs(got(!conv_i) - {%want}(!conv_i)) > 1e-9 * (1 + @abs({%want}(!conv_i))) then
        %conv_failures = %conv_failures + " [" + %route + "(c=" + %method + ") " + %from + " to " + %to + " at " + @otod(!conv_i) + ": " + @str(got(!conv_i)) + ", not " + @str({%want}(!conv_i)) + "]"
        exitloop
      endif
    next
  endif
  delete got conv_gap
endsub

' Stops the program with the cases that failed.
subroutine report
  if !conv_failed > 0 then
    %conv_failures = @str(!conv_failed) + " of " + @str(!conv_cases) + " cases differ:" + %conv_failures
    seterr %conv_failures
  endif
endsub
