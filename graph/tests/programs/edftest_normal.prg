' The EDF test of a series against a given normal(1, 2) and against a
' normal with both parameters estimated, cell by cell against
' graph/tests/data/make_edf_references.py: the statistics, their adjusted
' values and probabilities, the parameter rows and the closing statistics.
include _distribution_checks
wfcreate u 20
series x
x.fill 0.31, -1.2, 2.4, 0.8, 1.9, -0.4, 1.1, 3.2, 0.05, 1.7, 2.8, -0.9, 1.4, 0.6, 2.2, 1.0, -0.2, 1.8, 0.9, 1.3
freeze(t) x.edftest(dist=normal, p1=1, p2=2)
call celltext(t, 1, 1, "Empirical Distribution Test for X")
call celltext(t, 2, 1, "Hypothesis: Normal")
' given parameters: Kolmogorov, Kuiper, Cramer-von Mises, Watson and
' Anderson-Darling, but no Lilliefors
call celltext(t, 9, 1, "Kolmogorov (D+)")
call cellnear(t, 9, 2, 0.1419636522, 1e-6)
' D+ adjusted by sqrt(n) + 0.12 + 0.11/sqrt(n), its probability exp(-2 D*^2)
!adj = 0.1419636522 * (@sqrt(20) + 0.12 + 0.11 / @sqrt(20))
call cellnear(t, 9, 3, !adj, 1e-6)
call cellnear(t, 9, 4, @exp(-2 * !adj ^ 2), 1e-4)
call cellnear(t, 11, 2, 0.1419636522, 1e-6)
call celltext(t, 12, 1, "Kuiper (V)")
call cellnear(t, 12, 2, 0.2839273044, 1e-6)
call cellnear(t, 13, 2, 0.1524924725, 1e-6)
call cellnear(t, 14, 2, 0.1512893044, 1e-6)
call celltext(t, 15, 1, "Anderson-Darling (A2)")
call cellnear(t, 15, 2, 1.0516342492, 1e-6)
' both parameters fixed
call celltext(t, 20, 1, "MU")
call cellnear(t, 20, 2, 1, 1e-12)
call celltext(t, 20, 3, "*")
call celltext(t, 20, 5, "NA")
call celltext(t, 21, 1, "SIGMA")
call cellnear(t, 23, 2, -35.63153927529236, 1e-4)
call cellnear(t, 23, 5, 1.038, 1e-9)
call cellnear(t, 24, 2, 0, 0)
call cellnear(t, 24, 5, 1.1940580960916873, 1e-6)
call celltext(t, 26, 1, "* Fixed parameter value")
' estimated: Lilliefors with its range, and the method line
freeze(t2) x.edftest(dist=norm)
call celltext(t2, 9, 1, "Lilliefors (D)")
call cellnear(t2, 9, 2, 0.0710061062, 1e-6)
call celltext(t2, 9, 4, "> 0.1")
call cellnear(t2, 10, 2, 0.0119888225, 1e-6)
call cellnear(t2, 11, 2, 0.0116369133, 1e-6)
call cellnear(t2, 12, 2, 0.0928772815, 1e-6)
call celltext(t2, 14, 1, "Method: Maximum Likelihood - d.f. corrected (Exact Solution)")
call cellnear(t2, 18, 2, 1.038, 1e-6)
call cellnear(t2, 19, 2, 1.1940580960916873, 1e-6)
' the standard error of the mean is s/sqrt(n)
call cellnear(t2, 18, 3, 1.1940580960916873 / @sqrt(20), 1e-6)
call cellnear(t2, 21, 2, -31.4259240736918, 1e-4)
call cellnear(t2, 22, 2, 2, 0)
