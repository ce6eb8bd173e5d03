' An unbalanced pool: one member misses a year inside its range, one its
' first two years, one its last. Pooled and within estimates, their
' statistics and the Durbin-Watson statistic, which pairs a member's
' observations only in consecutive years, against plain Python; the header
' says the pool is unbalanced.
include _pool_grunfeld
include _pool_checks

inv_us(6) = na
inv_ge(1) = na
inv_ge(2) = na
inv_ar(20) = na
p1.ls inv? c value? capital?
call poolcoefs("p1", "gupool", 3)
call poolstats("p1", "gupool")
call nearscalar("p1.@totalobs", 196, 0)
freeze(t) p1.output
call outputhas("t", "Total pool (unbalanced) observations: 196")

p1.ls(cx=f) inv? c value? capital?
call poolcoefs("p1", "gufcx", 3)
call poolstats("p1", "gufcx")
p1.ls(per=f) inv? c value? capital?
call poolcoefs("p1", "gufper", 3)
call poolstats("p1", "gufper")
