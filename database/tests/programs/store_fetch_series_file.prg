' STORE(I) writes a quarterly series as a text file of its own, trimmed of NA
' at both ends; FETCH(I) reads it back with its values and NA outside.
include _db_checks
wfcreate q 1990q1 2001q4
series gdp = na
smpl 1990q3 2000q1
gdp = @trend + 0.25
smpl @all
store(i) gdp
if @fileexist("GDP.DB") = 0 then seterr "STORE(I) wrote no GDP.DB"
endif
delete gdp
fetch(i) gdp
call is("gdp at 1990q3", @elem(gdp, "1990q3"), 2.25)
call is("gdp at 2000q1", @elem(gdp, "2000q1"), 40.25)
call isna("gdp at 1990q2", @elem(gdp, "1990q2"))
if @obs(gdp) <> 39 then seterr "fetched series has the wrong number of values"
endif
