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
dbcreate provdb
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

' The quarterly database of the command tests: GDP = 100 + (quarter number
' from 0), CONS = 50 + the same with its third quarter missing, an alpha
' series, a 3 x 3 general and symmetric matrix filled by columns, a vector
' and a group.
wfcreate(wf=quarters) q 1990q1 1992q4
series gdp = 100 + @trend
series cons = 50 + @trend
cons(3) = na
alpha region = "north"
matrix(3,3) m
m.fill 1,2,3,4,5,6,7,8,9
sym(3) s
s.fill 1,2,3,4,5,6
vector(3) v
v.fill 7,8,9
group g gdp cons
dbcreate provq
store(d=provq) gdp cons region m s v g
call same("GDP in 1992q4", gdp(12), 111)
call same("CONS in 1990q3 is missing", @isna(cons(3)), 1)

' An annual series beside the quarterly ones, which no command may fetch
' together with them.
wfcreate(wf=years) a 1990 1992
series yearly = 1990 + @trend
store(d=provq) yearly
call same("YEARLY in 1992", yearly(3), 1992)

' A workfile of two pages saved by the program itself, which other programs
' read page by page: annual GDP as above on YEARS, CONS = 50 + (quarter
' number from 0) on QUARTERS, 1990q1-1990q4.
wfcreate(wf=twopages, page=years) a 1990 1999
series gdp = 100 + @trend
pagecreate(page=quarters) q 1990q1 1990q4
series cons = 50 + @trend
wfsave twopages.wf1
wfclose twopages
wfopen twopages.wf1
call same("pages of twopages", @pagecount, 2)

'' A text beyond ASCII that the narrow entry points hand back in their
' callers' UTF-8, and the wide ones in UTF-16: LABEL = "Größe", one
' character of the code page, and NAME = "日本", none.
wfcreate(wf=texts) u 2
alpha label = "Größe"
alpha name = "日本"
wfsave texts.wf1
wfclose texts

' Values that come back as their writer meant: X = 1e15 + 0.5, 1/3 and NA,
' a date series DAY = 2020-03-01, NA, 2020-03-01.
wfcreate(wf=exact) u 3
series x = 1e15 + 0.5
x(2) = 1/3
x(3) = na
series day = @dateval("2020-03-01")
day(2) = na
day.setformat "YYYY-MM-DD"
wfsave exact.wf1
wfclose exact

' A long undated workfile that many connections read at once: X = the
' observation number, but 1e300 at 5 and -3.5e38 at 6, numbers beyond
' single precision that are values, not missing ones.
wfcreate(wf=manyrows) u 50000
series x = @trend + 1
x(5) = 1e300
x(6) = -3.5e38
wfsave manyrows.wf1
wfclose manyrows
wfopen manyrows.wf1
call same("X at 50000", x(50000), 50000)
call same("X at 5", x(5), 1e300)

' A wide annual workfile whose every series one command fetches, long
' enough to be cancelled while it runs: S1 ... S2000, S!i = !i + (year - 1801).
wfcreate(wf=manycols) a 1801 2000
for !i = 1 to 2000
  series s{!i} = !i + @trend
next
wfsave manycols.wf1
wfclose manycols
wfopen manycols.wf1
call same("S2000 in 2000", s2000(200), 2199)
