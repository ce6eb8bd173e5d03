' Pool two-stage least squares with a common instrument and a member-
' specific one (last year's VALUE of each firm), the constant added to the
' instruments, against a plain-Python two-stage estimator.
include _pool_grunfeld
include _pool_checks

p1.tsls inv? c value? capital? @inst capital? @cxinst value?(-1)
call poolcoefs("p1", "givcx", 3)
call nearscalar("p1.@ssr", ref_givcx_ssr, 1e-8)
call nearscalar("p1.@totalobs", 190, 0)
freeze(t) p1.output
call outputhas("t", "Instrument specification: C CAPITAL? @CXINST VALUE?(-1)")
call outputhas("t", "Method: Pooled IV/Two-stage Least Squares")
