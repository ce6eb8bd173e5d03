# Writes edf_tails_r.csv: the distribution functions of the Cramer-von Mises
# and Anderson-Darling statistics from R's goftest package. Run once with:
#   Rscript make_fitting_reference_r.R
# pCvM(q) is the asymptotic distribution, pCvM(q, n) the finite-sample one
# (Csorgo and Faraway); pAD(q, Inf, fast = FALSE) the asymptotic
# Anderson-Darling distribution by its exact series.
# Columns: function, three arguments (unused ones 0), expected value, kind of
# tolerance ("rel" or "abs") and its size.
library(goftest)
rows <- character(0)
add <- function(fn, a, b, c, v, tol, kind = "abs") {
  rows <<- c(rows, sprintf("%s,%.17g,%.17g,%.17g,%.17g,%s,%g", fn, a, b, c, v, kind, tol))
}

for (w in c(0.01, 0.03, 0.05, 0.1, 0.2, 0.3461, 0.5, 0.75, 1, 1.5, 2))
  add("cramerVonMisesCdf", w, 0, 0, pCvM(w), 1e-12)
for (n in c(2, 5, 10, 50))
  for (w in c(0.03, 0.05, 0.1, 0.2, 0.4, 0.6, 1))
    if (12 * n * w > 1 && 3 * w < n) add("cramerVonMisesCdfFinite", w, n, 0, pCvM(w, n), 1e-10)

# The 50-node Gauss-Hermite rule of the inner integral holds the asymptotic
# Anderson-Darling distribution to 1e-10 up to z = 1.5, 1e-9 at 2 and 1e-7
# at 3; further out its error grows (about 1e-4 at 7.9), which the NumPy
# table of the same rule pins instead.
for (z in c(0.05, 0.1, 0.2, 0.5, 1, 1.5))
  add("andersonDarlingCdf", z, 0, 0, pAD(z, Inf, fast = FALSE), 1e-10)
add("andersonDarlingCdf", 2, 0, 0, pAD(2, Inf, fast = FALSE), 1e-9)
for (z in c(2.5, 3))
  add("andersonDarlingCdf", z, 0, 0, pAD(z, Inf, fast = FALSE), 1e-7)

# A fully specified test: a seeded sample of 25 against the normal with mean
# 0.5 and standard deviation 2. Rows "edfSample" hold the observations (a is
# the position); the others the statistics of ks.test, cvm.test and ad.test
# and the probabilities of the fully specified test: the finite-sample
# Cramer-von Mises tail and the asymptotic Anderson-Darling tail.
set.seed(29)
x <- round(rnorm(25, 0.3, 2.2), 4)
for (i in seq_along(x)) add("edfSample", i - 1, 0, 0, x[i], 0)
w <- cvm.test(x, "pnorm", 0.5, 2)
a <- ad.test(x, "pnorm", 0.5, 2)
add("edfKolmogorov", 0, 0, 0, ks.test(x, "pnorm", 0.5, 2)$statistic, 1e-14)
add("edfKolmogorovPlus", 0, 0, 0, ks.test(x, "pnorm", 0.5, 2, alternative = "greater")$statistic, 1e-14)
add("edfKolmogorovMinus", 0, 0, 0, ks.test(x, "pnorm", 0.5, 2, alternative = "less")$statistic, 1e-14)
add("edfCramerVonMises", 0, 0, 0, w$statistic, 1e-13)
add("edfCramerVonMisesProbability", 0, 0, 0, w$p.value, 1e-10)
add("edfAndersonDarling", 0, 0, 0, a$statistic, 1e-12)
add("edfAndersonDarlingProbability", 0, 0, 0, pAD(a$statistic, Inf, lower.tail = FALSE, fast = FALSE), 1e-9)

writeLines(c("function,a,b,c,expected,kind,tolerance", rows), "edf_tails_r.csv")
