' The user's likely mistakes: statistics of two methods, no statistic at
' all, a missing weight series.
' warns: Warning: BOGUS is an unrecognized statistic for COV
include ../../../data/tests/programs/_view_checks
include _covariance_data

call fails("g.cov cov rcov", "keywords from different methods are not allowed")
call fails("g.cov rcov stat", "keywords from different methods are not allowed")
call fails("g.cov bogus", "No statistics specified")
call fails("g.cov(wgt=nosuch) cov", "NOSUCH is not defined")
matrix(3, 2) m
m.fill 1, 2, 4, 2, 6, 5
vector(2) v
v.fill 1, 2
call fails("m.cov(wgt=v) cov", "between data matrix and weight vector")
call fails("m.cov(wgt=v, wgtmethod=freq) cov @partial v", "between data matrix and weight vector")
