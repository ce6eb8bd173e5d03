' expect: Illegal specification 1985Q1
' A breakpoint after the estimation sample is refused with its date.
include _breakpoint_tests_reference
equation eq1.ls y c x1 x2
smpl 1960q1 1979q4
eq1.chowforecast 1985q1 ' stops here
