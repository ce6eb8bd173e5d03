' Equality of means, medians and variances of a series across three
' categories with ties: analysis of variance, Welch, Kruskal-Wallis, the
' median chi-squares, van der Waerden, Bartlett, Levene and Brown-Forsythe,
' against R (make_equality_references.R).
include ../../../data/tests/programs/_view_checks
include _equality_data

freeze(tmean) y.testby(mean, nov, noa) g3
call celltext(tmean, 9, 1, "Anova F-test")
call celltext(tmean, 9, 3, "(2, 9)")
call cellnear(tmean, 9, 4, 6.17723925278, 5e-6)
call cellnear(tmean, 9, 5, 0.0204828755932, 5e-5)
call celltext(tmean, 10, 1, "Welch F-test*")
call celltext(tmean, 10, 3, "(2, 4.41393)")
call cellnear(tmean, 10, 4, 7.73101768481, 5e-6)
call cellnear(tmean, 10, 5, 0.0361195653626, 5e-5)
call cellnear(tmean, 18, 4, 22.9271666667, 5e-5)
call cellnear(tmean, 19, 4, 16.702, 5e-5)
call celltext(tmean, 27, 1, "G3")
call celltext(tmean, 31, 1, "All")
call cellnear(tmean, 31, 2, 12, 0)

freeze(tmed) y.testby(med, nov, noa) g3
call celltext(tmed, 9, 1, "Med. Chi-square")
call cellnear(tmed, 9, 4, 9.33333333333, 5e-6)
call cellnear(tmed, 9, 5, 0.0094035625515, 5e-5)
call cellnear(tmed, 10, 4, 5.45, 5e-6)
call celltext(tmed, 12, 1, "Kruskal-Wallis (tie-adj.)")
call cellnear(tmed, 12, 4, 6.44994068802, 5e-6)
call cellnear(tmed, 12, 5, 0.0397569605908, 5e-5)
call celltext(tmed, 13, 1, "van der Waerden")
call cellnear(tmed, 13, 4, 6.14453870544, 5e-6)
' counts above the overall median 5.45: none, four and two
call cellnear(tmed, 20, 4, 0, 0)
call cellnear(tmed, 21, 4, 4, 0)
call cellnear(tmed, 22, 4, 2, 0)

freeze(tvar) y.testby(var, nov, noa) g3
call celltext(tvar, 9, 1, "Bartlett")
call cellnear(tvar, 9, 4, 2.28317925472, 5e-6)
call cellnear(tvar, 9, 5, 0.319311032612, 5e-5)
call celltext(tvar, 10, 1, "Levene")
call cellnear(tvar, 10, 4, 1.94695115141, 5e-6)
call cellnear(tvar, 10, 5, 0.19831775794, 5e-5)
call celltext(tvar, 11, 1, "Brown-Forsythe")
call cellnear(tvar, 11, 4, 0.852153501102, 5e-6)
call cellnear(tvar, 11, 5, 0.458223954755, 5e-5)
' three categories: no F-test or Siegel-Tukey rows, no Siegel rank column
call celltext(tvar, 17, 6, "")
