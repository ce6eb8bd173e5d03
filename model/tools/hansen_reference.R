# Reference p-values of the unknown-breakpoint test's Sup, Exp and Ave
# statistics from the R package strucchange (pvalue.Fstats), against which
# model/tests/structural_change_pvalues_test.cpp checks the simulated
# response surfaces. A one-off: R is not needed to build or test.
#
#   run:  Rscript model/tools/hansen_reference.R > model/tests/data/hansen_reference.tsv
#
# For each statistic, number of restrictions p and trimming, the statistic
# values (chi-square scale) at which the reference p-value first falls to
# 0.5, 0.25, 0.10, 0.05, 0.025 and 0.01 are found by a scan in steps of
# 0.01 and a root search (about 3 minutes); each line gives the
# statistic, p, the trimming, the value and the reference p-value there.
# At trimming 0.5 the values are those of the chi-square with p degrees of
# freedom.

suppressMessages(library(strucchange))

types <- c(sup = "supF", exp = "expF", ave = "aveF")
ps <- c(1, 2, 3, 10, 40)
trims <- c(0.01, 0.05, 0.15, 0.49, 0.5)
targets <- c(0.5, 0.25, 0.10, 0.05, 0.025, 0.01)

cat("# strucchange", as.character(packageVersion("strucchange")), "pvalue.Fstats\n")
cat("# statistic\tp\ttrimming\tx\tpvalue\n")
for (name in names(types)) {
  for (p in ps) {
    for (t in trims) {
      f <- function(x) pvalue.Fstats(x, type = types[[name]], k = p, lambda = t)
      grid <- seq(0.01, 20 * p + 200, by = 0.01)
      values <- sapply(grid, f)
      for (a in targets) {
        # The first crossing from above; a value the p-value never falls
        # below is left out.
        below <- which(values < a)
        if (length(below) == 0 || below[1] == 1) next
        j <- below[1]
        x <- uniroot(function(x) f(x) - a, c(grid[j - 1], grid[j]), tol = 1e-10)$root
        cat(sprintf("%s\t%d\t%.2f\t%.6f\t%.8f\n", name, p, t, x, f(x)))
      }
    }
  }
}
