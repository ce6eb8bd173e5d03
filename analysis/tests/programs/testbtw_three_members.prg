' Tests between three series: no t, Wilcoxon, F-test or Siegel-Tukey rows;
' the variance tests over each series' own observations and the median
' tests over the common sample, against R (make_equality_references.R).
include ../../../data/tests/programs/_view_checks
include _between_data

freeze(tmean) g3.testbtw
call celltext(tmean, 8, 1, "Anova F-test")
call celltext(tmean, 8, 3, "(2, 30)")

freeze(tvar) g3.testbtw(var)
call celltext(tvar, 4, 1, "Included observations: 12")
call celltext(tvar, 8, 1, "Bartlett")
call cellnear(tvar, 8, 4, 5.92890162956, 5e-6)
call cellnear(tvar, 8, 5, 0.0515887932697, 5e-5)
call celltext(tvar, 9, 1, "Levene")
call celltext(tvar, 9, 3, "(2, 30)")
call cellnear(tvar, 9, 4, 3.12454154671, 5e-6)
call cellnear(tvar, 9, 5, 0.0585279664409, 5e-5)
call celltext(tvar, 10, 1, "Brown-Forsythe")
call cellnear(tvar, 10, 4, 3.0896625605, 5e-6)

' the common sample keeps the nine observations where no series is NA
freeze(tmed) g3.testbtw(med, c)
call celltext(tmed, 4, 1, "Included observations: 9")
call celltext(tmed, 8, 1, "Med. Chi-square")
call cellnear(tmed, 8, 4, 12.7582417582, 5e-6)
call celltext(tmed, 11, 1, "Kruskal-Wallis (tie-adj.)")
call cellnear(tmed, 11, 4, 16.5321387362, 5e-6)
call celltext(tmed, 12, 1, "van der Waerden")
call cellnear(tmed, 12, 4, 15.5545533026, 5e-6)
call celltext(tmed, 21, 1, "S3")
call cellnear(tmed, 21, 2, 9, 0)
