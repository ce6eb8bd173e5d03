' The user's likely mistakes: MAKEPCOMP with nothing to save, a maximum
' number of components that is not positive, scores of Kendall's tau.
include ../../../data/tests/programs/_view_checks
include _covariance_data

call fails("g.makepcomp", "for the components to save")
call fails("g.pcomp(n=0)", "for the number maximum number of components")
call fails("g.makepcomp(cov=taub) pc1", "Scores not available")
