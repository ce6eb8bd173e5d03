' The structure of a page read from another program's file is one reading,
' whatever its format (data/awkward/make_files.sh made the files): rows
' that repeat the years 2001 to 2015 within each of 20 identifiers are a
' dated panel (a lag stops at each unit's first year), while a first column
' of observation numbers 1, 2, ... or of codes 1, 11, 21, ... is an
' identifier, not years, and leaves the page undated, so that PAGESAVE
' writes no date column. A structure found among the series is said in the
' log (page_structure_of_foreign_files.expected/structure_log.txt). Then
' the forms of PAGESTRUCT on the panel's page.
include ../../../lang/tests/programs/_fn_checks
' The sum of the lagged values over the panel: in each of the 20 units the
' values 100 i + 1 ... 100 i + 14 of the years 2001 to 2014.
!lagged = 14 * 100 * 210 + 20 * 105
for %f pandas_panel.csv pandas_panel.xlsx haven_panel.dta haven_panel.sav haven_panel.xpt
  wfopen data/awkward/{%f}
  %got = @str(@obsrange) + " " + @str(@ispanel) + " " + @pagefreq + " " + @otod(1) + " " + @otod(15)
  if @len(%got) <> @len("300 1 A 2001 2015") or %got <> "300 1 A 2001 2015" then
    call fail(%f + " reads as " + %got)
  endif
  series lag = gdp(-1)
  if @obs(lag) <> 280 or @sum(lag) <> !lagged then
    call fail(%f + ": gdp(-1) has " + @str(@obs(lag)) + " values summing to " + @str(@sum(lag)))
  endif
  wfclose
next
for %f pandas_numbered.csv pandas_numbered.xlsx haven_numbered.dta haven_numbered.sav haven_numbered.xpt pandas_codes.csv
  wfopen data/awkward/{%f}
  %got = @pagefreq + " " + @str(@ispanel) + " " + @otod(1) + " " + @pageids
  if @len(%got) <> @len("U 0 1 ") or %got <> "U 0 1 " then
    call fail(%f + " reads as " + %got)
  endif
  wfclose
next
wfopen data/awkward/pandas_numbered.csv
pagesave numbered_again.csv
wfopen numbered_again.csv
if @isobject("_date_") or @isobject("dateid") then
  call fail("the undated page saved a date column")
endif
wfclose

logmode all
wfopen data/awkward/pandas_panel.csv
logsave structure_log.txt
logmode none

' PAGESTRUCT: the identifier and the date identifier in either order, or
' the identifier and the years as a second identifier; a date identifier
' that repeats without an identifier is refused, and so is a page left
' without anything to do.
series k = @obsid
pagestruct(none)
subroutine structured(string %form, string %ids)
  pagestruct(none)
  pagestruct {%form}
  %got = @str(@ispanel) + " " + @left(@pageids, @len(%ids)) + " " + @str(@obsrange)
  if %got <> "1 " + %ids + " 300" then
    call fail("PAGESTRUCT " + %form + " gives " + %got)
  endif
  series lag = gdp(-1)
  if @sum(lag) <> !lagged then
    call fail("PAGESTRUCT " + %form + ": gdp(-1) sums to " + @str(@sum(lag)))
  endif
endsub
' (The date identifier made from YEAR is DATEID, with a number once taken.)
call structured("id @date(year)", "ID DATEID")
call structured("@date(year) id", "ID DATEID")
call structured("id year", "ID YEAR")
pagestruct(none)
call fails("pagestruct @date(year)", "do not uniquely identify")
call fails("pagestruct", "Incomplete WFSTRUCT specification")
