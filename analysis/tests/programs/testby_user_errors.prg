' The mistakes most likely with TESTBY: no classifier, a classifier that is
' not there, and a sample without observations.
include ../../../data/tests/programs/_view_checks
include _equality_data

call fails("y.testby(mean)", "Incomplete command in batch mode")
call fails("y.testby(mean) nosuch", "NOSUCH")
smpl 1 1
series allna = na
call fails("allna.testby(mean) g3", "Insufficient number of observations")
