' expect: NOSUCH
' A factor that names no series stops the factor breakpoint test.
include _breakpoint_tests_reference
equation eq1.ls y c x1 x2
eq1.facbreak nosuch ' stops here
