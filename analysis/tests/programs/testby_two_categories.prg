' Two categories: the t-test with pooled and with unequal variances, the
' Wilcoxon/Mann-Whitney rows, the variance-ratio F and the Siegel-Tukey
' test come first, against R (make_equality_references.R).
include ../../../data/tests/programs/_view_checks
include _equality_data

freeze(tmean) y.testby(nov, noa) g2
call celltext(tmean, 9, 1, "t-test")
call cellnear(tmean, 9, 3, 10, 0)
call cellnear(tmean, 9, 4, -3.68455685647, 5e-6)
call cellnear(tmean, 9, 5, 0.004214545125, 5e-5)
call celltext(tmean, 10, 1, "Satterthwaite-Welch t-test*")
call cellnear(tmean, 10, 3, 9.58436902966, 5e-6)
call cellnear(tmean, 10, 4, -3.79587120414, 5e-6)
call cellnear(tmean, 10, 5, 0.00378727305613, 5e-5)

freeze(tmed) y.testby(med, nov, noa) g2
call celltext(tmed, 10, 1, "Wilcoxon/Mann-Whitney (tie-adj.)")
call cellnear(tmed, 10, 5, 0.0139880230985, 5e-5)

freeze(tvar) y.testby(var, nov, noa) g2
call celltext(tvar, 9, 1, "F-test")
call celltext(tvar, 9, 3, "(6, 4)")
call cellnear(tvar, 9, 4, 1 / 0.720075471698, 5e-6)
call cellnear(tvar, 9, 5, 0.782870296729, 5e-5)
call celltext(tvar, 10, 1, "Siegel-Tukey")
call cellnear(tvar, 10, 4, 0.0546126847106, 5e-6)
call cellnear(tvar, 10, 5, 0.956447032904, 5e-5)
call cellnear(tvar, 20, 6, 6.33333333333, 5e-6)
call cellnear(tvar, 21, 6, 6.61904761905, 5e-6)

' with the default limits the three-valued classifier of twelve
' observations is kept (average count 3 is not below 2)
freeze(tbin) y.testby(mean) g3
call celltext(tbin, 9, 3, "(2, 9)")
' a limit of two distinct values bins it into the round bins of the
' tabulation map, from 1 up
freeze(tbin2) y.testby(mean, v=2) g3
call celltext(tbin2, 28, 1, "[1, 1.5)")
