' expect: Illegal specification
' In a program the Chow test needs its breakpoint dates: no dialog asks.
include _breakpoint_tests_reference
equation eq1.ls y c x1 x2
eq1.chow ' stops here
