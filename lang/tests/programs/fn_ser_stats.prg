' The statistics of a series over the current sample, as scalars and in
' series: every one-series function over the whole page, and the common ones
' over a range, over a sample with an IF condition, and of the series read
' with a lag and a lead. NA values are left out and counted by @NAS. Values
' from Python's statistics module (see make_fn_ser_cases.py).
include _fn_checks
wfcreate a 2001 2012
series x
x.fill 3, 1, 4, 1, 5, na, 9, 2, 6, 5, 3, 5
series y
y.fill 2, 7, 1, 8, 2, 8, 1, 8, 2, na, 8, 4

' --- cases written by make_fn_ser_cases.py: statistics ---
' over the sample @all
smpl @all
call near("@obs(x)", 11, 1e-13)
call near("@sum(x)", 44, 1e-13)
call near("@sumsq(x)", 232, 1e-13)
call near("@mean(x)", 4, 1e-13)
call near("@var(x)", 5.090909090909091, 1e-13)
call near("@varp(x)", 5.090909090909091, 1e-13)
call near("@vars(x)", 5.6, 1e-13)
call near("@stdev(x)", 2.3664319132398464, 1e-13)
call near("@stdevs(x)", 2.3664319132398464, 1e-13)
call near("@stdevp(x)", 2.256304299271065, 1e-13)
call near("@median(x)", 4, 1e-13)
call near("@min(x)", 1, 1e-13)
call near("@max(x)", 9, 1e-13)
call near("@prod(x)", 486000, 1e-13)
call near("@gmean(x)", 3.2882659363474493, 1e-13)
call near("@hmean(x)", 2.5614489003880982, 1e-13)
call near("@skew(x)", 0.5698319531322332, 1e-13)
call near("@kurt(x)", 2.8903061224489797, 1e-13)
call near("@nas(x)", 1, 1e-13)
call near("@first(x)", 3, 1e-13)
call near("@last(x)", 5, 1e-13)
call nearscalar("@ifirst(x)", 1, 1e-13)
call nearscalar("@ilast(x)", 12, 1e-13)
call nearscalar("@imin(x)", 2, 1e-13)
call nearscalar("@imax(x)", 7, 1e-13)
call near("@obs(x(-1))", 10, 1e-13)
call near("@sum(x(-1))", 39, 1e-13)
call near("@mean(x(-1))", 3.9, 1e-13)
call near("@vars(x(-1))", 6.1, 1e-13)
call near("@median(x(-1))", 3.5, 1e-13)
call near("@max(x(-1))", 9, 1e-13)
call near("@nas(x(-1))", 2, 1e-13)
call near("@first(x(-1))", 3, 1e-13)
call near("@last(x(-1))", 3, 1e-13)
call near("@obs(x(2))", 9, 1e-13)
call near("@sum(x(2))", 40, 1e-13)
call near("@mean(x(2))", 4.444444444444445, 1e-13)
call near("@vars(x(2))", 5.527777777777778, 1e-13)
call near("@median(x(2))", 5, 1e-13)
call near("@max(x(2))", 9, 1e-13)
call near("@nas(x(2))", 3, 1e-13)
call near("@first(x(2))", 4, 1e-13)
call near("@last(x(2))", 5, 1e-13)
' over the sample 2003 2010
smpl 2003 2010
call nearinsample("@obs(x)", 7, 1e-13)
call nearinsample("@sum(x)", 32, 1e-13)
call nearinsample("@mean(x)", 4.571428571428571, 1e-13)
call nearinsample("@vars(x)", 6.9523809523809526, 1e-13)
call nearinsample("@median(x)", 5, 1e-13)
call nearinsample("@max(x)", 9, 1e-13)
call nearinsample("@nas(x)", 1, 1e-13)
call nearinsample("@first(x)", 4, 1e-13)
call nearinsample("@last(x)", 5, 1e-13)
call nearscalar("@ifirst(x)", 3, 1e-13)
call nearscalar("@ilast(x)", 10, 1e-13)
call nearscalar("@imin(x)", 4, 1e-13)
call nearscalar("@imax(x)", 7, 1e-13)
call nearinsample("@obs(x(-1))", 7, 1e-13)
call nearinsample("@sum(x(-1))", 28, 1e-13)
call nearinsample("@mean(x(-1))", 4, 1e-13)
call nearinsample("@vars(x(-1))", 8.666666666666666, 1e-13)
call nearinsample("@median(x(-1))", 4, 1e-13)
call nearinsample("@max(x(-1))", 9, 1e-13)
call nearinsample("@nas(x(-1))", 1, 1e-13)
call nearinsample("@first(x(-1))", 1, 1e-13)
call nearinsample("@last(x(-1))", 6, 1e-13)
call nearinsample("@obs(x(2))", 7, 1e-13)
call nearinsample("@sum(x(2))", 35, 1e-13)
call nearinsample("@mean(x(2))", 5, 1e-13)
call nearinsample("@vars(x(2))", 5, 1e-13)
call nearinsample("@median(x(2))", 5, 1e-13)
call nearinsample("@max(x(2))", 9, 1e-13)
call nearinsample("@nas(x(2))", 1, 1e-13)
call nearinsample("@first(x(2))", 5, 1e-13)
call nearinsample("@last(x(2))", 5, 1e-13)
' over the sample if y > 2
smpl if y > 2
call nearinsample("@obs(x)", 5, 1e-13)
call nearinsample("@sum(x)", 12, 1e-13)
call nearinsample("@mean(x)", 2.4, 1e-13)
call nearinsample("@vars(x)", 2.8, 1e-13)
call nearinsample("@median(x)", 2, 1e-13)
call nearinsample("@max(x)", 5, 1e-13)
call nearinsample("@nas(x)", 1, 1e-13)
call nearinsample("@first(x)", 1, 1e-13)
call nearinsample("@last(x)", 5, 1e-13)
call nearscalar("@ifirst(x)", 2, 1e-13)
call nearscalar("@ilast(x)", 12, 1e-13)
call nearscalar("@imin(x)", 2, 1e-13)
call nearscalar("@imax(x)", 12, 1e-13)
call nearinsample("@obs(x(-1))", 6, 1e-13)
call nearinsample("@sum(x(-1))", 29, 1e-13)
call nearinsample("@mean(x(-1))", 4.833333333333333, 1e-13)
call nearinsample("@vars(x(-1))", 4.966666666666667, 1e-13)
call nearinsample("@median(x(-1))", 4.5, 1e-13)
call nearinsample("@max(x(-1))", 9, 1e-13)
call nearinsample("@nas(x(-1))", 0, 1e-13)
call nearinsample("@first(x(-1))", 3, 1e-13)
call nearinsample("@last(x(-1))", 3, 1e-13)
call nearinsample("@obs(x(2))", 3, 1e-13)
call nearinsample("@sum(x(2))", 8, 1e-13)
call nearinsample("@mean(x(2))", 2.6666666666666665, 1e-13)
call nearinsample("@vars(x(2))", 4.333333333333333, 1e-13)
call nearinsample("@median(x(2))", 2, 1e-13)
call nearinsample("@max(x(2))", 5, 1e-13)
call nearinsample("@nas(x(2))", 3, 1e-13)
call nearinsample("@first(x(2))", 1, 1e-13)
call nearinsample("@last(x(2))", 5, 1e-13)
smpl @all
' --- end of cases ---

' a series with no values in the sample
series e = na
call givesna("@mean(e)")
call givesna("@first(e)")
call givesna("@max(e)")
call near("@obs(e)", 0, 0)
call near("@nas(e)", 12, 0)
smpl 2006 2006
call nearinsample("@obs(x)", 0, 0)
call nearscalar("@nas(x)", 1, 0)
smpl @all

' in a series a whole-sample function may name its own sample: a text or a
' sample object; @ELEM reads one observation
sample s1 2001 2005
call nearseries("@mean(x, ""2001 2005"")", 2.8, 1e-15)
call nearseries("@mean(x, s1)", 2.8, 1e-15)
call nearseries("@sum(x, ""if y > 2"")", 12, 0)
call near("@elem(x, ""2007"")", 9, 0)
call givesna("@elem(x, ""2006"")")
