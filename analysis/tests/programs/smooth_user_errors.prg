' The mistakes users make with exponential smoothing: no method in a
' program, the source as the output, a cycle out of range, too few
' observations, multiplicative smoothing of data with a zero.
include _filter_checks
wfcreate q 2000 2003
series y = 10 + @trend
call fails("y.smooth ysm", "Incomplete command in batch mode")
call fails("y.smooth(n)", "Incomplete command in batch mode")
call fails("y.smooth(n) y", "Destination series must be different from original")
call fails("y.smooth(a) ysm 1", "number of cycles: argument must be between 1 and 1000")
call fails("y.smooth(a) ysm 1000", "number of cycles: argument must be between 1 and 1000")
smpl 2000q1 2000q3
call fails("y.smooth(s) short", "Insufficient number of observations")
smpl @all
series z = y
z(5) = 0
call fails("z.smooth(m) zsm", "Multiplicative Holt-Winters requires data that is greater than zero")
' the failed runs leave no output series behind
if @isobject("zsm") or @isobject("short") or @isobject("ysm") then
  seterr "a failed smoothing left its output series"
endif
