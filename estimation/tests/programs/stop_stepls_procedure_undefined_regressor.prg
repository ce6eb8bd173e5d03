' expect: NOSUCH is not defined
' The procedure form of STEPLS with a search regressor that does not
' exist: the program stops at that line.
include _stepwise_reference
equation e.ls y c x1
e.stepls(ftol=0.1) y c @ x1 nosuch ' stops here
