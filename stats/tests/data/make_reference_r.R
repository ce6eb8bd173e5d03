# Writes reference_r.csv: values of R's own distribution and special functions
# at the arguments below. Run once with: Rscript make_reference_r.R
# Columns: function, three arguments (unused ones 0), expected value, kind of
# tolerance ("rel" or "abs") and its size.
rows <- list()
add <- function(fn, a, b, c, v, tol, kind = "rel") {
  rows[[length(rows) + 1]] <<- sprintf("%s,%.17g,%.17g,%.17g,%.17g,%s,%g", fn, a, b, c, v, kind, tol)
}
bulk <- 1e-13
tail <- 1e-10

for (x in c(-37, -30, -20, -10, -8, -5, -3, -1.96, -1, -0.5, -1e-10, 0.3, 0.46, 0.7, 1, 2.5, 5, 8, 10, 20, 30, 37)) {
  tol <- if (abs(x) <= 8) bulk else tail
  add("normalCdf", x, 0, 0, pnorm(x), tol)
  add("normalCdf", x, 1, 0, pnorm(x, lower.tail = FALSE), tol)
  add("normalDensity", x, 0, 0, dnorm(x), tol)
}
for (p in c(1e-300, 1e-100, 1e-20, 1e-10, 1e-5, 0.01, 0.025, 0.2, 0.4999, 0.7, 0.975, 0.999, 1 - 1e-10))
  add("normalQuantile", p, 0, 0, qnorm(p), tail)

for (x in c(1e-300, 1e-10, 0.001, 0.1, 0.5, 1.5, 2.5, 3, 7.7, 10, 100.5, 1e4, 1e10, 1e100, 1e300))
  add("logGamma", x, 0, 0, lgamma(x), bulk)
# Near its zeros at 1 and 2 log-gamma is held to an absolute error.
for (x in c(0.9, 0.999, 1.001, 1.1, 1.9, 2.001))
  add("logGamma", x, 0, 0, lgamma(x), 5e-15, "abs")
for (x in c(0.001, 0.5, 1.5, 5, 10.3, 50))
  add("gammaFunction", x, 0, 0, gamma(x), bulk)
# exp of a log-gamma near 700 carries that log's rounding (about 1e-13).
add("gammaFunction", 170.5, 0, 0, gamma(170.5), 1e-12)
for (x in c(1e-9, 1e-5, 0.1, 0.5, 1, 2, 3.3, 8.5, 9.99, 10, 25, 1e4, 1e10))
  add("digamma", x, 0, 0, digamma(x), bulk)
for (x in c(1.4, 1.46, 1.5))
  add("digamma", x, 0, 0, digamma(x), 1e-15, "abs")
for (x in c(1e-9, 1e-5, 0.1, 0.5, 1, 2, 3.3, 8.5, 9.99, 10, 25, 1e4, 1e10))
  add("trigamma", x, 0, 0, trigamma(x), bulk)
for (ab in list(c(0.5, 0.5), c(2, 3), c(10, 20), c(100, 200), c(1e-3, 1e3), c(0.1, 1e5)))
  add("betaFunction", ab[1], ab[2], 0, beta(ab[1], ab[2]), bulk)

# Incomplete gamma: around the centre, in both tails, small and huge shapes.
for (a in c(1e-3, 0.1, 0.5, 1, 2.5, 10, 99, 100, 150, 1000, 1e5, 1e8, 1e12)) {
  for (k in c(-30, -8, -3, -1, -0.2, 0, 0.2, 1, 3, 8, 30)) {
    x <- a + k * sqrt(a)
    if (x <= 0) next
    for (upper in c(0, 1)) {
      v <- pgamma(x, a, lower.tail = upper == 0)
      if (v < 1e-300) next
      tol <- if (v < 1e-8) tail else bulk
      add(if (upper == 1) "incompleteGammaComplement" else "incompleteGammaRatio", a, x, 0, v, tol)
    }
  }
}
for (ax in list(c(0.5, 1e-5), c(2, 1e-3), c(0.01, 40), c(3, 200), c(50, 1), c(1e-3, 1.2), c(0.3, 1.4)))
  for (upper in c(0, 1)) {
    v <- pgamma(ax[2], ax[1], lower.tail = upper == 0)
    add(if (upper == 1) "incompleteGammaComplement" else "incompleteGammaRatio", ax[1], ax[2], 0, v,
        if (v < 1e-8) tail else bulk)
  }

# Incomplete beta.
for (ab in list(c(0.5, 0.5), c(2, 3), c(0.01, 10), c(10, 0.01), c(5, 0.5), c(50, 0.5), c(30, 40),
                c(1e3, 2e3), c(1e6, 3), c(2.5, 1e6))) {
  a <- ab[1]; b <- ab[2]
  m <- a / (a + b); s <- sqrt(a * b / ((a + b)^2 * (a + b + 1)))
  for (x in unique(c(1e-6, 0.01, 0.3, 0.7, 0.99, m - 5 * s, m - s, m, m + s, m + 5 * s))) {
    if (x <= 0 || x >= 1) next
    for (upper in c(0, 1)) {
      v <- pbeta(x, a, b, lower.tail = upper == 0)
      if (v < 1e-300) next
      add("incompleteBetaRatio", x, a, b, v, if (v < 1e-8) tail else bulk, "rel")
      rows[[length(rows)]] <- sub("^incompleteBetaRatio", sprintf("incompleteBetaRatio%d", upper), rows[[length(rows)]])
    }
  }
}
for (pab in list(c(0.3, 2, 3), c(1e-10, 2, 3), c(0.999, 0.5, 0.5), c(1e-100, 0.5, 5), c(0.5, 1e3, 2e3), c(0.9, 0.01, 10)))
  add("betaQuantile", pab[1], pab[2], pab[3], qbeta(pab[1], pab[2], pab[3]), tail)

# Student t within R's exact range (df up to 4e5).
for (df in c(0.1, 0.5, 1, 2, 3.5, 10, 30, 100, 1e3, 1e5)) {
  for (t in c(-1e10, -100, -3, -0.5, 1e-8, 0.005, 0.5, 1.96, 3, 10, 100, 1e5, 1e10)) {
    for (upper in c(0, 1)) {
      v <- pt(t, df, lower.tail = upper == 0)
      if (v < 1e-300) next
      add("tCdf", t, df, upper, v, if (v < 1e-8) tail else bulk)
    }
  }
  for (x in c(0, 0.5, 3, 50)) add("tDensity", x, df, 0, dt(x, df), bulk)
  # Below one degree of freedom R's qt is not exact near p = 1 (the mpmath
  # table has those).
  for (p in c(1e-50, 1e-10, 1e-3, 0.025, 0.3, 0.6, 0.975, if (df >= 1) 1 - 1e-12)) {
    v <- qt(p, df)
    if (is.finite(v) && abs(v) < 1e300) add("studentTQuantile", p, df, 0, v, tail)
  }
}

# Chi-square and gamma quantiles.
for (k in c(0.01, 0.5, 1, 2, 3, 10, 100, 1e4, 1e7)) {
  for (p in c(1e-100, 1e-10, 0.01, 0.5, 0.95, 1 - 1e-12)) {
    v <- qchisq(p, k)
    if (v > 1e-300) add("chiSquareQuantile", p, k, 0, v, tail)
  }
  for (x in c(k / 100, k / 2, k, 2 * k + 10)) add("chiSquareUpperTail", x, k, 0, pchisq(x, k, lower.tail = FALSE),
                                                 if (pchisq(x, k, lower.tail = FALSE) < 1e-8) tail else bulk)
}
for (bc in list(c(2, 0.3), c(0.5, 4), c(10, 1e3)))
  for (p in c(1e-20, 0.1, 0.5, 0.99)) add("gammaQuantile", p, bc[1], bc[2], qgamma(p, shape = bc[2], scale = bc[1]), tail)
for (bc in list(c(2, 0.3), c(0.5, 4), c(10, 1e3)))
  for (x in c(0.01, 1, 7, 1e4)) add("gammaDensity", x, bc[1], bc[2], dgamma(x, shape = bc[2], scale = bc[1]), bulk)

# F.
# R's qf is not exact far out in the lower tail nor for (0.5, 2.5); the mpmath
# table has those quantiles.
for (nn in list(c(1, 1), c(3, 10), c(10, 3), c(5, 1e4), c(1e4, 5), c(100, 100), c(0.5, 2.5))) {
  for (x in c(1e-6, 0.1, 0.9, 1, 3.708, 20, 1e4)) {
    v <- pf(x, nn[1], nn[2], lower.tail = FALSE)
    add("fDistUpperTail", x, nn[1], nn[2], v, if (v < 1e-8) tail else bulk)
    add("fDensity", x, nn[1], nn[2], df(x, nn[1], nn[2]), bulk)
  }
  if (nn[1] >= 1) for (p in c(0.01, 0.5, 0.95, 1 - 1e-9)) add("fQuantile", p, nn[1], nn[2], qf(p, nn[1], nn[2]), tail)
}

writeLines(c("function,a,b,c,expected,kind,tolerance", unlist(rows)), "reference_r.csv")
