' The mistakes users make with the Hodrick-Prescott procedure: too few
' observations, a gap that leaves too few, the source or a matrix as the
' output, a lambda or power that cannot be used, a panel page.
include _filter_checks
wfcreate q 2000 2002
series x = @trend ^ 2
smpl 2000q1 2000q3
call fails("x.hpf(1600) t3", "Insufficient number of observations")
smpl @all
series g = x
g(6) = na
g(9) = na
call fails("g.hpf(1600) tg", "Procedure requires a continuous sample")
call fails("x.hpf(1600) x", "Source and destination cannot be the same")
matrix(2, 2) m
call fails("x.hpf(1600) tr @ m", "M already exists and is a different type")
call fails("x.hpf(lambda=-5) tr", "LAMBDA=-5 is an unrecognized option for HPF")
call fails("x.hpf(power=-1) tr", "POWER=-1 is an unrecognized option for HPF")
call fails("x.hpf(na) tr", "NA is an unrecognized option for HPF")
' nothing was stored by the failures
if @isobject("tr") or @isobject("t3") or @isobject("tg") then
  seterr "a failed filter stored an output"
endif
wfcreate a 1990 1999 3
series p = @trend
call fails("p.hpf(100) pt", "This view is not available for panel data")
