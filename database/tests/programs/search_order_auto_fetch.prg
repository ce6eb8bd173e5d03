' With the registry's automatic search on, an object name the page lacks is
' fetched from the search order (the registry beside this program lists
' monthly.tdb under MON with its search flag, other.tdb under OTH without),
' converted to the page's frequency (monthly values averaged to quarters,
' the default) and kept outside the page; "db::name" in a group fetches
' from that database whatever its flag. A name no database holds is an
' error.
include _db_checks
wfcreate(wf=source) m 2000 2000
dbcreate monthly.tdb
series gdp = @trend + 1
store(d=monthly.tdb) gdp
dbcreate other.tdb
series rate = 100 + @trend
store(d=other.tdb) rate

wfcreate(wf=using) q 2000 2000
freeze(tb) gdp.sheet
' Quarter 2 averages months 4, 5 and 6: (4 + 5 + 6) / 3 = 5.
call is("the fetched second quarter", @val(tb(3, 2)), 5)
call is("the fetched fourth quarter", @val(tb(5, 2)), 11)
if @isobject("gdp") then
  seterr "the fetched series entered the page"
endif
group g oth::rate
series r = g(1)
call is("from a database outside the search order", @elem(r, "2000q1"), 101)
setmaxerrs 2
freeze(none) nosuchseries.sheet
if @errorcount <> 1 then
  seterr "a name no database holds was not an error"
endif
clearerrs
