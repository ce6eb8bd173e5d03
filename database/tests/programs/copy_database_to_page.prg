' COPY from a database into a page fetches the entry, converted to the
' page's frequency (monthly averaged to quarters), under the destination's
' name when one is given; over an object of that name, the copy mode
' decides: (o) overwrites, (p) protects what is there.
include _db_checks
wfcreate(wf=source) m 2000 2000
dbcreate monthly.tdb
series gdp = @trend + 1
store(d=monthly.tdb) gdp

wfcreate(wf=using) q 2000 2000
copy monthly::gdp renamed
' Quarter 2 averages months 4, 5 and 6: (4 + 5 + 6) / 3 = 5.
call is("under the destination's name", @elem(renamed, "2000q2"), 5)
if @isobject("gdp") then
  seterr "the entry's own name was made as well"
endif
copy monthly::gdp
call is("under its own name", @elem(gdp, "2000q4"), 11)
series gdp = 0
copy(p) monthly::gdp
call is("protected", @elem(gdp, "2000q4"), 0)
copy(o) monthly::gdp
call is("overwritten", @elem(gdp, "2000q4"), 11)
