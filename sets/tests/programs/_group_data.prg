' The data of the group statistics programs (make_group_stats_cases.py
' computes the values wanted from the same closed forms).
include ../../../lang/tests/programs/_fn_checks
include ../../../data/tests/programs/_view_checks
wfcreate u 40
series t = @obsnum
series x = @sin(0.7 * t) + 0.05 * t
series y = 0.6 * x(-1) + @cos(1.1 * t)
series z = @sin(0.23 * t * t)
group g x y z
