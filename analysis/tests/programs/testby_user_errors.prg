' The mistakes most likely with TESTBY: no classifier, a classifier that is
' not there, a sample without observations, and classifiers whose cells
' would pass the 32-bit range (2001 categories each, three times).
include ../../../data/tests/programs/_view_checks
include _equality_data

call fails("y.testby(mean)", "Incomplete command in batch mode")
call fails("y.testby(mean) nosuch", "NOSUCH")
smpl 1 1
series allna = na
call fails("allna.testby(mean) g3", "Insufficient number of observations")
wfcreate u 2000
series y = @trend
call fails("y.testby(mean, nov, noa) @trend @trend+1 @trend+2", "Too many categories")
