' The mistakes users make with the correlogram: a series that does not
' vary, a sample of one observation.
include _filter_checks
wfcreate u 20
series flat = 4
call fails("freeze(t1) flat.correl", "Insufficient variation in data")
series x = @trend
smpl 1 1
call fails("freeze(t3) x.correl", "Insufficient number of observations")
