# Reference seasonal factors for the moving-average adjustment, from R's
# decompose(): the additive figure as it stands, the multiplicative figure
# renormalised to a geometric mean of one (decompose divides by the
# arithmetic mean; the ratio of the period means is the same either way).
# Run: Rscript make_seasonal_factors_reference.R > seasonal_factors_reference.csv
cases <- list(
  list(name = "monthly_march", freq = 12, start = c(1990, 3), n = 62),
  list(name = "quarterly", freq = 4, start = c(1991, 2), n = 23),
  list(name = "monthly_48", freq = 12, start = c(2001, 1), n = 48)
)
cat("case,type,period,factor\n")
for (cs in cases) {
  t <- seq_len(cs$n)
  v <- 100 + 0.7 * t + 8 * sin(2 * pi * t / cs$freq) + 3 * cos(4 * pi * t / cs$freq) + 2 * sin(1.3 * t)
  x <- ts(v, start = cs$start, frequency = cs$freq)
  add <- decompose(x, type = "additive")
  mul <- decompose(x, type = "multiplicative")
  fa <- tapply(as.numeric(add$seasonal), cycle(x), mean)
  fm <- tapply(as.numeric(mul$seasonal), cycle(x), mean)
  fm <- fm / exp(mean(log(fm)))
  for (k in seq_len(cs$freq)) {
    cat(sprintf("%s,a,%d,%.15g\n", cs$name, k, fa[k]))
    cat(sprintf("%s,m,%d,%.15g\n", cs$name, k, fm[k]))
  }
}
