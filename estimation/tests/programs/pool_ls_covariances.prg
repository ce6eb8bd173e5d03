' The robust coefficient covariances of a pool with cross-section fixed
' effects: White cross-section (clustered by period), White period
' (clustered by member) and White diagonal, with and without the d.f.
' correction, against a plain-Python sandwich; the coefficients and
' statistics stay those of the ordinary fit.
include _pool_grunfeld
include _pool_checks

p1.ls(cx=f, cov=cxwhite) inv? c value? capital?
call poolcoefs("p1", "gfcxwcx", 3)
call poolstats("p1", "gfcx")
p1.ls(cx=f, cov=perwhite) inv? c value? capital?
call poolcoefs("p1", "gfcxwper", 3)
p1.ls(cx=f, cov=stackedwhite) inv? c value? capital?
call poolcoefs("p1", "gfcxwdiag", 3)
p1.ls(cx=f, cov=cxwhite, nodf) inv? c value? capital?
call nearscalar("p1.@stderrs(2)", ref_gfcxwcxnodf_s1, 1e-7)
