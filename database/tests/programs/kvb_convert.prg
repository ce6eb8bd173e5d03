' KVBCONVERT copies every series of every bank of the directory into a
' database, from which FETCH takes them back with their values.
include _db_checks
shell cp data/kvb/BANK1.DIR "$XDG_CONFIG_HOME/tamrix/TSPBSE.DIR"
dbcreate kvbcopy
kvbconvert kvbcopy
wfcreate q 1989q1 1990q4
fetch kvbcopy::gdp kvbcopy::cpi
call is("gdp at 1989q4", @elem(gdp, "1989q4"), -1)
call isna("gdp at 1990q2", @elem(gdp, "1990q2"))
call is("cpi at 1989q1", @elem(cpi, "1989q1"), (100.5 + 101.25 + 102) / 3)
call sametext("the stored gdp's source", gdp.@source, "KVB Basics")
