' STORE(I) writes a quarterly series as a text file of its own, trimmed of NA
' at both ends; FETCH(I) reads it back with its values and NA outside.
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
if @elem(gdp, "1990q3") <> 2.25 then seterr "first stored value lost"
endif
if @elem(gdp, "2000q1") <> 40.25 then seterr "last stored value lost"
endif
if @isna(@elem(gdp, "1990q2")) = 0 then seterr "before the stored span is not NA"
endif
if @obs(gdp) <> 39 then seterr "fetched series has the wrong number of values"
endif
