' The mistakes users make with the variance ratio test: periods that are
' not a set of whole numbers above 1, a grid that is not one, bootstrap
' replications out of range, a seed that is no number, with the table
' or the graph output.
include _independence_checks
wfcreate u 60
series x = @cumsum(nrnd)
call fails("x.vratio 2 2.5 4", "for the user-specified number of periods (must be a unique set of integer values greater than 1)")
call fails("x.vratio 1 4", "for the user-specified number of periods")
call fails("x.vratio 2 nosuch", "for the user-specified number of periods")
call fails("x.vratio(grid) 9 2", "for the grid defining the number of periods")
call fails("x.vratio(grid) 2 9 0", "for the grid defining the number of periods")
call fails("x.vratio(probcalc=wildboot, btreps=0) 2", "for the number of bootstrap iterations (must be between 1 and 1000000)")
call fails("x.vratio(probcalc=wildboot, btreps=1000001) 2", "must be between 1 and 1000000")
call fails("x.vratio(method=sign, btseed=abc) 2", "for the random number seed")
call fails("x.vratio(out=graph) 2 2.5 4", "for the user-specified number of periods")
' what is accepted
scalar five = 5
vector(2) vp
vp.fill 8, 3
freeze(t1) x.vratio 2.7 4
freeze(t2) x.vratio five vp
call findrow(t2, "Period", 1)
call cellnear(t2, !vc_row + 1, 1, 3, 0)
call cellnear(t2, !vc_row + 2, 1, 5, 0)
call cellnear(t2, !vc_row + 3, 1, 8, 0)
freeze(t3) x.vratio(grid) 2 9 3
call findrow(t3, "Lags specified as grid: min=2, max=9, step=3", 1)
call findrow(t3, "Period", 1)
call cellnear(t3, !vc_row + 3, 1, 8, 0)
