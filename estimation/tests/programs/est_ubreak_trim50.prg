' expect: Trimming leads to zero breakpoints
' Half the sample trimmed from each end leaves no date to test.
include _breakpoint_tests_reference
equation eq1.ls y c x1 x2
eq1.ubreak(trim=50) ' stops here
