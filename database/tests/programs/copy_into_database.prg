' COPY stores page objects into a database: under their own names, mapped
' by the two patterns, and into the default database with "::" alone.
include _db_checks
wfcreate a 2000 2004
dbcreate db1
series gdpa = @trend
series gdpb = 10 + @trend
series other = 1
copy gdp* db1::
copy gdp* db1::us_*
%got = @upper(@trim(@wlookup("db1::*")))
if %got <> "GDPA GDPB US_A US_B" then seterr "db1 holds " + %got
endif
delete gdpa gdpb
fetch(d=db1) us_a us_b
call is("us_a at 2003", @elem(us_a, "2003"), 3)
call is("us_b at 2001", @elem(us_b, "2001"), 11)
' A plain destination name, and the default database.
copy other db1::kept
dbcreate dflt
dbselect dflt
copy other ::
if @upper(@trim(@wlookup("db1::k*"))) <> "KEPT" then seterr "KEPT missing from db1"
endif
if @upper(@trim(@wlookup("dflt::*"))) <> "OTHER" then seterr "COPY X :: missed the default database"
endif
