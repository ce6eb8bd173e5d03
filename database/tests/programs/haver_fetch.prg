' HFETCH takes each series from the first listed database that holds it:
' GDPQ from the first (periods 953 to 962 are 1995:3 to 1996:2), ONLYTWO
' from the second. The Haver missing value 1.0E+9 is NA; 999999999 stays a
' number. RESID arrives as RESIDX. HLABEL only describes. The databases
' are kept as the stand-in library's text files (data/haver/*.dat).
' needs library: dbengine/tests/vendor/libDLXAPI32.so
include _db_checks
wfcreate q 1995q1 2000q4
hfetch(data/haver/first, data/haver/second) gdpq onlytwo resid
call is("gdpq at 1995q3", @elem(gdpq, "1995q3"), 1)
call isna("gdpq at 1996q1", @elem(gdpq, "1996q1"))
call is("gdpq at 1996q2", @elem(gdpq, "1996q2"), 4)
call is("onlytwo at 2000q2", @elem(onlytwo, "2000q2"), 9)
call is("residx (annual 2000) in 2000q3", @elem(residx, "2000q3"), 10)
call sametext("gdpq's source", gdpq.@source, "BEA")
call sametext("gdpq's units", gdpq.@units, "Bil.$")
wfcreate m 2001m1 2001m12
hfetch(data/haver/first) cpim
call is("cpim in July 2001 (code 10107)", @elem(cpim, "2001m07"), 1)
call is("999999999 stays", @elem(cpim, "2001m08"), 999999999)
hlabel(data/haver/first) rated
if @isobject("rated") then seterr "HLABEL fetched RATED"
endif

' Without database options the databases are the lines of HAVERDIR.ini in
' the settings folder.
shell printf "data/haver/second\n" > "$XDG_CONFIG_HOME/tamrix/HAVERDIR.ini"
wfcreate q 1995q1 2000q4
hfetch onlytwo
call is("onlytwo from HAVERDIR.ini's database", @elem(onlytwo, "2000q1"), 8)

' Daily periods: 1040315 is 03/15/2004.
wfcreate d5 3/15/2004 3/19/2004
hfetch(data/haver/first) rated
call is("rated on 3/15/2004", @elem(rated, "3/15/2004"), 5)
call is("rated on 3/17/2004", @elem(rated, "3/17/2004"), 7)
call isna("rated on 3/18/2004", @elem(rated, "3/18/2004"))
