' Hypothesis tests on one series: the t and z tests of the mean, the
' chi-square test of the variance and the sign and signed-rank tests of the
' median, against R (make_equality_references.R); then the mistakes most
' likely: no test value, and a median no observation differs from.
include ../../../data/tests/programs/_view_checks
include _equality_data

freeze(tt) y.teststat(mean=4, std=1.5, var=4, med=4.5)
call celltext(tt, 12, 1, "Z-statistic")
call cellnear(tt, 12, 3, 3.44485660616, 5e-6)
call celltext(tt, 13, 1, "t-statistic")
call cellnear(tt, 13, 3, 2.72239589075, 5e-6)
call cellnear(tt, 13, 4, 0.0198462802978, 5e-5)
call celltext(tt, 20, 1, "Variance Ratio")
call cellnear(tt, 20, 3, 9.90729166667, 5e-6)
call cellnear(tt, 20, 4, 0.461254828719, 5e-5)
call celltext(tt, 27, 1, "Sign (exact binomial)")
call cellnear(tt, 27, 4, 0.1796875, 5e-5)
call celltext(tt, 29, 1, "Wilcoxon signed rank")
call cellnear(tt, 29, 4, 0.0969076798723, 5e-5)

' an expression as the value shows its text
freeze(te) y.teststat(mean=2+2)
call celltext(te, 5, 1, "Test of Hypothesis: Mean = 4.000000 (2+2)")

call fails("y.teststat", "Hypothesis test options may be invalid")
series same = 3
call fails("same.teststat(med=3)", "that differ from median")
