' FETCH(LINK) makes series that follow their database entries: PAGEREFRESH
' reads each entry again, converted by the series' own conversion code.
include _db_checks
wfcreate(wf=linked, page=stored) q 2000 2004
dbcreate macro
series gdp = @trend
store(d=macro) gdp
pagecreate(page=years) a 2000 2004
' Summed quarters: 0+1+2+3 = 6 in 2000, 16k + 6 in year k.
fetch(d=macro, link, c=s) gdp
call is("the first fetch of 2001", @elem(gdp, "2001"), 22)

' The stored entry changes; the linked series keeps its values until a
' refresh.
pageselect stored
series gdp = 2 * @trend
store(d=macro, o) gdp
pageselect years
call is("before the refresh", @elem(gdp, "2001"), 22)
frml half = gdp / 2
pagerefresh gdp
call is("its formula follows the refresh", @elem(half, "2001"), 22)
call is("after the refresh, 2001", @elem(gdp, "2001"), 44)
call is("after the refresh, 2004", @elem(gdp, "2004"), 140)

' A workfile refresh reaches it too; a series fetched without the option
' is a copy that stays as it was.
rename gdp linked
fetch(d=macro, c=s) gdp
rename gdp copied
pageselect stored
series gdp = 3 * @trend
store(d=macro, o) gdp
pageselect years
wfrefresh
call is("the link after WFREFRESH", @elem(linked, "2001"), 66)
call is("the copy kept its values", @elem(copied, "2001"), 44)

' A formula that is one database entry is a link: fetched at once and
' refreshed like one.
frml fromdb = macro::gdp
call is("the formula link (the quarters averaged)", @elem(fromdb, "2001"), 16.5)
pageselect stored
series gdp = 4 * @trend
store(d=macro, o) gdp
pageselect years
pagerefresh fromdb
call is("the formula link refreshed", @elem(fromdb, "2001"), 22)
