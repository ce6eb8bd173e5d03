' The covariance view's table layouts: the single table of four
' statistics, the list of pairwise correlations with Bonferroni adjusted
' probabilities, and the one-statistic spreadsheet of the short forms.
include ../../../data/tests/programs/_view_checks
include _covariance_data

freeze(t) g.cov cov corr stat prob
call celltext(t, 1, 1, "Covariance Analysis: Ordinary")
call celltext(t, 5, 1, "Balanced sample (listwise missing value deletion)")
call celltext(t, 10, 1, "Probability")
call celltext(t, 10, 2, "X")
call cellnear(t, 17, 2, 0.827508, 1e-6)
call cellnear(t, 18, 2, 3.899491, 1e-6)
call cellnear(t, 19, 2, 0.0059, 1e-9)
call celltext(t, 19, 3, "-----")

freeze(l) g.cov(pairwise, multi=bonferroni, outfmt=list) corr prob
call celltext(l, 5, 1, "Pairwise samples (pairwise missing deletion)")
call celltext(l, 6, 1, "Bonferroni multiple comparison adjusted probabilities")
call celltext(l, 8, 3, "Correlation")
call cellnear(l, 11, 3, 0.819215, 1e-6)
call cellnear(l, 13, 3, -0.727113, 1e-6)

freeze(k) g.cov taucd
call celltext(k, 8, 1, "Discordances (D)")
call cellnear(k, 12, 2, 28, 0)
call cellnear(k, 13, 2, 5, 0)

' The view word alone: the covariance spreadsheet; a matrix and a
' symmetric matrix analyse their columns.
freeze(sh) g.cov
call cellnear(sh, 3, 2, 4.995370, 1e-6)
' With the option "i" each pair takes its own observations.
freeze(pw) g.cor(i)
call cellnear(pw, 3, 2, 0.819215, 1e-6)
matrix(3, 2) m
m.fill 1, 2, 4, 2, 6, 5
m.cov(out=mm) cov
call same("mmcov(2,1)", mmcov(2,1), 11 / 9)
sym(2) s
s.fill 2, 1, 3
s.cov(out=ss) corr
call same("sscorr(2,1)", sscorr(2,1), -1)

' The command word over a list of series runs the view on a group of them.
cor x y
