' Tests between the two series of a group: the t rows above the analysis of
' variance, the Wilcoxon/Mann-Whitney rows, and the variance-ratio F with
' Siegel-Tukey, each series over its own observations, against R
' (make_equality_references.R).
include ../../../data/tests/programs/_view_checks
include _between_data

freeze(tmean) g2.testbtw(mean)
call celltext(tmean, 1, 1, "Test for Equality of Means Between Series")
call celltext(tmean, 4, 1, "Included observations: 12")
call celltext(tmean, 8, 1, "t-test")
call cellnear(tmean, 8, 3, 20, 0)
call cellnear(tmean, 8, 4, -1.46369033511, 5e-6)
call cellnear(tmean, 8, 5, 0.158819241695, 5e-5)
call celltext(tmean, 9, 1, "Satterthwaite-Welch t-test*")
call cellnear(tmean, 9, 3, 19.7298409239, 5e-5)
call cellnear(tmean, 9, 4, -1.50636621549, 5e-6)
call celltext(tmean, 10, 1, "Anova F-test")
call cellnear(tmean, 10, 4, 2.14238939711, 5e-6)
call celltext(tmean, 20, 1, "Within")
call cellnear(tmean, 20, 4, 57.0341666667, 5e-4)
' the category rows count each series' own values
call celltext(tmean, 29, 1, "A")
call cellnear(tmean, 29, 2, 12, 0)
call celltext(tmean, 30, 1, "B")
call cellnear(tmean, 30, 2, 10, 0)

freeze(tmed) g2.testbtw(med)
call celltext(tmed, 1, 1, "Test for Equality of Medians Between Series")
call celltext(tmed, 9, 1, "Wilcoxon/Mann-Whitney (tie-adj.)")
call cellnear(tmed, 9, 5, 0.221866679105, 5e-5)

freeze(tvar) g2.testbtw(var)
call celltext(tvar, 8, 1, "F-test")
call celltext(tvar, 8, 3, "(11, 9)")
call cellnear(tvar, 8, 4, 1.86290512131, 5e-6)
call cellnear(tvar, 8, 5, 0.359457335297, 5e-5)
call celltext(tvar, 9, 1, "Siegel-Tukey")
call celltext(tvar, 10, 1, "Bartlett")
call cellnear(tvar, 10, 4, 0.879623422897, 5e-6)
call celltext(tvar, 11, 1, "Levene")
call cellnear(tvar, 11, 4, 1.27757502618, 5e-6)
