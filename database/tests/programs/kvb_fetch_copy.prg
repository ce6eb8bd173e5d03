' CFETCH takes series from the bank that the directory gives their names:
' CPI and GDP from bank 1 (up to GDP), HOUSING from bank 2. The MBF words 0,
' NA, 1.0 and -1.0 arrive as such; the labels name the bank. CCOPY writes a
' series text file under the token's folder; CLABEL only describes.
include _db_checks
include _kvb_setup
wfcreate q 1989q1 1990q4
cfetch gdp
call is("gdp at 1989q3", @elem(gdp, "1989q3"), 1)
call is("gdp at 1989q4", @elem(gdp, "1989q4"), -1)
call is("gdp at 1990q1", @elem(gdp, "1990q1"), 0)
call isna("gdp at 1990q2", @elem(gdp, "1990q2"))
call isna("gdp at 1989q2", @elem(gdp, "1989q2"))
call sametext("gdp's description", gdp.@description, "Gross domestic product")
call sametext("gdp's source", gdp.@source, "KVB Basics")
' monthly CPI averaged into quarters: (100.5 + 101.25 + 102) / 3, then 103.875
cfetch(c=a) cpi
call is("cpi at 1989q1", @elem(cpi, "1989q1"), (100.5 + 101.25 + 102) / 3)
call is("cpi at 1989q2", @elem(cpi, "1989q2"), (103.75 + 104) / 2)
wfcreate a 1978 1990
cfetch housing
call is("housing in 1982", @elem(housing, "1982"), 0.15625)
call is("housing in 1983", @elem(housing, "1983"), -4)
call is("housing in 1984", @elem(housing, "1984"), 1024)
clabel housing
shell mkdir -p out
ccopy out/housing
if @fileexist("out/housing.DB") = 0 then seterr "CCOPY wrote no out/housing.DB"
endif
delete housing
fetch(i) out/housing.DB
call is("housing read back in 1985", @elem(housing, "1985"), 7)
