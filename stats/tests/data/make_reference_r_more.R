# Writes reference_r_more.csv: R's values of the discrete distributions, the
# studentized range and the closed-form continuous distributions at the
# arguments below. Run once with: Rscript make_reference_r_more.R
# Columns as in reference_r.csv: function, three arguments (unused ones 0),
# expected value, kind of tolerance ("rel" or "abs") and its size.
rows <- list()
add <- function(fn, a, b, c, v, tol, kind = "rel") {
  rows[[length(rows) + 1]] <<- sprintf("%s,%.17g,%.17g,%.17g,%.17g,%s,%g", fn, a, b, c, v, kind, tol)
}
bulk <- 1e-13
tail <- 1e-10
tolFor <- function(v) if (v < 1e-8 || v > 1 - 1e-8) tail else bulk

# Binomial.
for (np in list(c(5, 0.5), c(20, 0.01), c(30, 0.3), c(200, 0.9), c(1000, 0.45), c(1e5, 2e-4))) {
  n <- np[1]; p <- np[2]
  m <- n * p; s <- sqrt(n * p * (1 - p))
  for (x in unique(pmax(0, pmin(n, round(c(0, 1, m - 4 * s, m - s, m, m + s, m + 4 * s, n - 1, n)))))) {
    v <- dbinom(x, n, p)
    if (v > 1e-300) add("binomialProbability", x, n, p, v, tolFor(v))
    v <- pbinom(x, n, p)
    if (v > 1e-300) add("binomialCdf", x, n, p, v, tolFor(v))
  }
  for (q in c(1e-9, 0.01, 0.3, 0.5, 0.77, 0.999)) add("binomialQuantile", q, n, p, qbinom(q, n, p), 0, "abs")
}

# Poisson, the same way.
for (lambda in c(0.01, 0.7, 3, 11.9, 12, 45.5, 1000, 1e5)) {
  s <- sqrt(lambda)
  for (x in unique(pmax(0, round(c(0, 1, 2, lambda - 4 * s, lambda - s, lambda, lambda + s, lambda + 6 * s))))) {
    v <- dpois(x, lambda)
    if (v > 1e-300) add("poissonProbability", x, lambda, 0, v, tolFor(v))
    v <- ppois(x, lambda)
    if (v > 1e-300) add("poissonCdf", x, lambda, 0, v, tolFor(v))
  }
  for (q in c(1e-9, 0.01, 0.3, 0.5, 0.77, 0.999)) add("poissonQuantile", q, lambda, 0, qpois(q, lambda), 0, "abs")
}

# Negative binomial (failures before the n-th success).
for (np in list(c(1, 0.5), c(3, 0.3), c(2.5, 0.9), c(40, 0.2), c(0.5, 0.05))) {
  n <- np[1]; p <- np[2]
  m <- n * (1 - p) / p; s <- sqrt(m / p)
  for (x in unique(pmax(0, round(c(0, 1, m - s, m, m + s, m + 5 * s))))) {
    v <- dnbinom(x, n, p)
    add("negBinomialProbability", x, n, p, v, tolFor(v))
    v <- pnbinom(x, n, p)
    add("negBinomialCdf", x, n, p, v, tolFor(v))
  }
  for (q in c(1e-6, 0.01, 0.3, 0.5, 0.77, 0.999)) add("negBinomialQuantile", q, n, p, qnbinom(q, n, p), 0, "abs")
}

# Studentized range. The method is a 16-point Gauss-Legendre rule on each
# piece of both integrals, good to about 1e-11 (see the direct integrations
# in make_reference_mpmath_more.py); R's integration uses 12 points inside
# and is good to some 2e-8, so agreement with it is held to 5e-8 absolute,
# and quantiles to the 1e-4 at which the secant steps stop.
for (cc in c(3, 5, 10, 20)) {
  for (df in c(2, 5, 10, 60, 500, 3e4)) {
    for (q in c(0.5, 1.5, 3, 4.5, 7)) {
      add("studentizedRangeCdf", q, cc, df, ptukey(q, cc, df), 5e-8, "abs")
      # R forms the upper tail as 1 minus its lower one and so carries that
      # one's error; at q = 7, three means and five degrees of freedom it is
      # 5.6e-8 off (0.00985510842830247 by two direct integrations of the
      # tail, in reference_mpmath_edges.csv), past the tolerance.
      if (!(q == 7 && cc == 3 && df == 5)) {
        add("studentizedRangeUpper", q, cc, df, ptukey(q, cc, df, lower.tail = FALSE), 5e-8, "abs")
      }
    }
    for (p in c(0.5, 0.9, 0.95, 0.99)) add("studentizedRangeQuantile", p, cc, df, qtukey(p, cc, df), 1e-4, "abs")
  }
}
for (q in c(2, 4, 6)) add("studentizedRangeCdfTwoRanges", q, 4, 12, ptukey(q, 4, 12, nranges = 2), 5e-8, "abs")
for (q in c(1, 3, 5)) add("studentizedRangeCdfTwoRanges", q, 2, 7, ptukey(q, 2, 7, nranges = 2), 5e-8, "abs")
# The range of two means is |t| sqrt(2) exactly.
add("studentizedRangeCdf", 3, 2, 10, 1 - 2 * pt(-3 / sqrt(2), 10), bulk)

# Closed-form distributions, where their digits are easily lost.
for (x in c(-700, -40, -3, -0.1, 0, 0.1, 3, 40, 700)) {
  add("invLogit", x, 0, 0, plogis(x), bulk)
  v <- dlogis(x)
  if (v > 1e-300) add("logisticDensity", x, 0, 0, v, bulk)
}
for (p in c(1e-10, 0.2, 0.5, 0.9, 1 - 1e-9)) add("logit", p, 0, 0, qlogis(p), tail)
for (xm in list(c(1e-12, 2), c(0.3, 2), c(5, 0.5), c(1400, 2)))
  add("exponentialCdf", xm[1], xm[2], 0, pexp(xm[1], 1 / xm[2]), tolFor(pexp(xm[1], 1 / xm[2])))
for (xbc in list(c(1e-5, 2, 3), c(1, 2, 0.5), c(3, 1, 1.7), c(0.5, 0.5, 8)))
  add("weibullCdf", xbc[1], xbc[2], xbc[3], pweibull(xbc[1], xbc[3], xbc[2]), bulk)
for (xbc in list(c(1e-5, 2, 3), c(1, 2, 0.5), c(3, 1, 1.7)))
  add("weibullDensity", xbc[1], xbc[2], xbc[3], dweibull(xbc[1], xbc[3], xbc[2]), bulk)
for (pbc in list(c(1e-12, 2, 3), c(0.3, 2, 0.5), c(0.99, 1, 1.7)))
  add("weibullQuantile", pbc[1], pbc[2], pbc[3], qweibull(pbc[1], pbc[3], pbc[2]), tail)
for (xms in list(c(0.01, 0, 1), c(1, 0.5, 0.3), c(50, 2, 1.5), c(1e-8, 0, 2)))
  add("lognormalCdf", xms[1], xms[2], xms[3], plnorm(xms[1], xms[2], xms[3]), tolFor(plnorm(xms[1], xms[2], xms[3])))
for (xms in list(c(0.01, 0, 1), c(1, 0.5, 0.3), c(50, 2, 1.5)))
  add("lognormalDensity", xms[1], xms[2], xms[3], dlnorm(xms[1], xms[2], xms[3]), bulk)
for (pms in list(c(1e-10, 0, 1), c(0.5, 1, 2), c(0.9, -1, 0.2)))
  add("lognormalQuantile", pms[1], pms[2], pms[3], qlnorm(pms[1], pms[2], pms[3]), tail)
for (pms in list(c(1e-6, 0, 1), c(0.3, 2, 0.5), c(0.999, -1, 3)))
  add("cauchyQuantile", pms[1], pms[2], pms[3], qcauchy(pms[1], pms[2], pms[3]), tail)
for (xv in list(c(0.5, 3), c(2, 2), c(40, 7.5), c(1e-3, 0.4)))
  add("chiSquareDensity", xv[1], xv[2], 0, dchisq(xv[1], xv[2]), bulk)

writeLines(c("function,a,b,c,expected,kind,tolerance", unlist(rows)), "reference_r_more.csv")
