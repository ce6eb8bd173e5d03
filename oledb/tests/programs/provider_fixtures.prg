' Writes the workfile and the database that the data provider's tests open
' (oledb/tests/data_source_test.cpp runs this program too), and reads both
' back: annual 1990-1999, GDP = 100 + (year - 1990), so 1990 holds 100 and
' 1999 holds 109 by that formula; REGION is "north" throughout.
subroutine same(string %what, scalar got, scalar want)
  if got <> want or @isna(got) then
    seterr %what + " is " + @str(got) + ", not " + @str(want)
  endif
endsub

wfcreate(wf=prov) a 1990 1999
series gdp = 100 + @trend
alpha region = "north"
wfsave prov.wf1
dbcreate(o) provdb
store(d=provdb) gdp
wfclose prov

wfopen prov.wf1
call same("GDP in 1990", gdp(1), 100)
call same("GDP in 1999", gdp(10), 109)
call same("REGION is kept", @isobject("region"), 1)
wfcreate(wf=back) a 1990 1999
fetch(d=provdb) gdp
call same("GDP fetched for 1999", gdp(10), 109)
call same("GDP fetched, observations", @obs(gdp), 10)
