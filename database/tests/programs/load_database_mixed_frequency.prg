' A RATS file with quarterly and monthly series opens as a workfile
' of the lowest frequency spanning them all; FREQ=H takes the highest.
include _db_checks
dbcreate mixed.rat
wfcreate(wf=qf) q 1990 1994
series gdp = @trend
store(d=mixed.rat) gdp
wfcreate(wf=mf) m 1992m1 1996m12
series cpi = 1
store(d=mixed.rat) cpi
wfclose qf
wfclose mf
load mixed.rat
call is("quarters from 1990q1 to 1996q4", @obsrange, 28)
call is("gdp at 1994q4", @elem(gdp, "1994q4"), 19)
call is("cpi at 1996q4", @elem(cpi, "1996q4"), 1)
wfclose mixed
load(freq=h) mixed.rat
call is("months from 1990m1 to 1996m12", @obsrange, 84)
call is("cpi at 1992m2", @elem(cpi, "1992m2"), 1)
