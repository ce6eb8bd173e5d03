# Writes mackinnon_1996_reference.csv: p-values and critical values of the
# Dickey-Fuller and Engle-Granger statistics from MacKinnon's published
# response surfaces (1996), computed by his own evaluation routines as R's
# urca package ships them (Debian r-cran-urca), at several sample sizes.
#
#   Rscript make_mackinnon_reference.R
#
# Columns: n (I(1) series), s (1 t, 2 normalized bias), d (1 none ..
# 4 squared trend), T (0 the asymptotic surface), request (1 critical value
# at the level in value, 2 p-value of the statistic in value), value, and
# the answer.
library(urca)
urcval <- get(".urcval", asNamespace("urca"))
rows <- list()
add <- function(n, s, d, t, request, value) {
  # The routine prints a warning below the block's smallest sample size.
  invisible(capture.output(answer <- urcval(arg = value, nobs = t, niv = n, itt = s, itv = d, nc = request)))
  rows[[length(rows) + 1]] <<- data.frame(n = n, s = s, d = d, T = t, request = request,
                                          value = value, answer = answer)
}
quiet <- function(p, t, n, s, d) {
  invisible(capture.output(v <- urcval(p, t, n, s, d, 1)))
  v
}
levels <- c(0.01, 0.05, 0.10)
spots <- c(0.0003, 0.004, 0.03, 0.2, 0.5, 0.8, 0.97, 0.9993)
for (n in c(1, 2, 3, 6, 12)) {
  for (s in 1:2) {
    for (d in 1:4) {
      for (t in c(25, 60, 141, 500, 0)) {
        for (p in levels) add(n, s, d, t, 1, p)
        add(n, s, d, t, 1, 0.0237)
        # Statistics about the distribution, off the grid of quantiles, and
        # beyond either end of it.
        for (p in spots) add(n, s, d, t, 2, round(quiet(p, t, n, s, d), 2) + 0.013)
        add(n, s, d, t, 2, round(quiet(0.0001, t, n, s, d), 2) - 0.5)
        add(n, s, d, t, 2, round(quiet(0.9999, t, n, s, d), 2) + 0.5)
      }
    }
  }
}
out <- do.call(rbind, rows)
out$value <- sprintf("%.17g", out$value)
out$answer <- sprintf("%.17g", out$answer)
write.csv(out, "mackinnon_1996_reference.csv", row.names = FALSE, quote = FALSE)
