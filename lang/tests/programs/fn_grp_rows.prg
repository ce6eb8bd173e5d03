' The statistics across the members of a group at each observation (@RSUM
' ... @RSUMSQ, @RVALCOUNT, @COLUMNS): NA members left out, an observation
' where every member is NA. Values by hand from the rows (1, 3, 2),
' (2, NA, 2), (NA, NA, NA) and (4, 1, 7).
include _fn_checks
wfcreate a 2001 2004
series a
a.fill 1, 2, na, 4
series b
b.fill 3, na, na, 1
series cc
cc.fill 2, 2, na, 7
group g a b cc

call nearobs("@rsum(g)", "6 4 NA 12", 0)
call nearobs("@rmean(g)", "2 2 NA 4", 0)
call nearobs("@robs(g)", "3 2 0 3", 0)
call nearobs("@rnas(g)", "0 1 3 0", 0)
call nearobs("@rmin(g)", "1 2 NA 1", 0)
call nearobs("@rmax(g)", "3 2 NA 7", 0)
' positions of the members, the first one where values tie
call nearobs("@rimin(g)", "1 1 NA 2", 0)
call nearobs("@rimax(g)", "2 1 NA 3", 0)
call nearobs("@rfirst(g)", "1 2 NA 4", 0)
call nearobs("@rlast(g)", "2 2 NA 7", 0)
call nearobs("@rifirst(g)", "1 1 NA 1", 0)
call nearobs("@rilast(g)", "3 3 NA 3", 0)
' deviations (-1, 1, 0), (0, 0) and (0, -3, 3)
call nearobs("@rstdev(g)", "1 0 NA 3", 1e-15)
call nearobs("@rstdevs(g)", "1 0 NA 3", 1e-15)
call nearobs("@rstdevp(g)", "0.816496580927726 0 NA 2.449489742783178", 1e-14)
call nearobs("@rvar(g)", "0.6666666666666666 0 NA 6", 1e-15)
call nearobs("@rvarp(g)", "0.6666666666666666 0 NA 6", 1e-15)
call nearobs("@rvars(g)", "1 0 NA 9", 1e-15)
call nearobs("@rsumsq(g)", "14 8 NA 66", 0)
call nearobs("@rvalcount(g, 2)", "1 2 0 0", 0)
call nearobs("@columns(g)", "3 3 3 3", 0)
call nearscalar("@columns(g)", 3, 0)

call fails("series zs = @rsum(a)", "@RSUM requires a Group argument")
