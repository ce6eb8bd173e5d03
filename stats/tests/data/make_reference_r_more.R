# Writes reference_r_more.csv: R's values of the discrete distributions, the
# studentized range and the closed-form continuous distributions at the
# arguments below, and ../../../lang/tests/data/scalar_functions_r.csv: the
# scalar @-functions by function number (see the end). Run once with:
# Rscript make_reference_r_more.R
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

# The scalar @-functions by function number, as the command language calls
# them: code, the arguments in the order the user writes them (unused ones 0),
# their count, the expected value, kind of tolerance and its size. Closed
# forms are written out where R has no function of that name.
fns <- list()
addf <- function(code, args, v, tol = 1e-13, kind = "rel") {
  a <- c(args, rep(0, 4 - length(args)))
  fns[[length(fns) + 1]] <<- sprintf("%d,%.17g,%.17g,%.17g,%.17g,%d,%.17g,%s,%g", code, a[1], a[2], a[3], a[4],
                                     length(args), v, kind, tol)
}
erf <- function(x) 2 * pnorm(x * sqrt(2)) - 1
gedScale <- function(r) sqrt(gamma(1 / r) / gamma(3 / r))
gedCdf <- function(x, r) {
  t <- 0.5 * pgamma((abs(x) / gedScale(r))^r, 1 / r, lower.tail = FALSE)
  if (x >= 0) 1 - t else t
}
gedDensity <- function(x, r) r / (2 * gedScale(r) * gamma(1 / r)) * exp(-(abs(x) / gedScale(r))^r)
gedQuantile <- function(p, r) {
  q <- gedScale(r) * qgamma(2 * min(p, 1 - p), 1 / r, lower.tail = FALSE)^(1 / r)
  if (p >= 0.5) q else -q
}
bvnDensity <- function(x, y, r) exp(-(x^2 + y^2 - 2 * r * x * y) / (2 * (1 - r^2))) / (2 * pi * sqrt(1 - r^2))
bvnCdf <- function(x, y, r)
  integrate(function(t) dnorm(t) * pnorm((y - r * t) / sqrt(1 - r^2)), -Inf, x, rel.tol = 1e-14)$value

# One argument.
addf(700, -2.5, 2.5, 0, "abs")
addf(701, 0.5, acos(0.5)); addf(702, -0.5, asin(-0.5)); addf(703, 2, atan(2))
addf(715, -2.5, -2, 0, "abs"); addf(715, 2.1, 3, 0, "abs"); addf(765, -2.5, -3, 0, "abs")
addf(717, 1, cos(1)); addf(798, 1, sin(1)); addf(801, 1, tan(1))
addf(724, 0.3, 1 - exp(-exp(0.3))); addf(743, 0.3, exp(0.3 - exp(0.3))); addf(781, 0.3, log(-log(0.7)))
addf(728, -0.5, 0.5 * exp(-0.5)); addf(728, 1, 1 - 0.5 * exp(-1)); addf(749, -0.8, 0.5 * exp(-0.8))
addf(785, 0.2, log(0.4)); addf(785, 0.9, -log(0.2))
addf(729, 0.8, plogis(0.8)); addf(750, -1.2, dlogis(-1.2)); addf(786, 0.3, qlogis(0.3))
addf(732, -1.5, pnorm(-1.5)); addf(753, 0.7, dnorm(0.7)); addf(789, 0.975, qnorm(0.975))
addf(748, 3.3, digamma(3.3)); addf(802, 0.5, trigamma(0.5))
addf(759, -1, erf(-1)); addf(759, 0.3, erf(0.3)); addf(760, -1, 1 + erf(1)); addf(760, 2, 2 * pnorm(-2 * sqrt(2)))
addf(761, 1.5, exp(1.5))
addf(763, 5, 120, 0, "abs"); addf(764, 10, lfactorial(10))
addf(766, 4.5, gamma(4.5)); addf(767, 100, lgamma(100)); addf(768, 2.5, gamma(2.5) * digamma(2.5))
addf(772, 10, log(10)); addf(774, 1000, 3, 0, "abs"); addf(774, 2, log10(2))
addf(796, 2.5, 3, 0, "abs"); addf(796, -2.5, -3, 0, "abs"); addf(796, 2.4999, 2, 0, "abs")
addf(799, 2, sqrt(2)); addf(1568, -3.5, 3.5, 0, "abs")

# Two arguments.
addf(706, c(2, 3), beta(2, 3)); addf(708, c(10, 20), lbeta(10, 20))
addf(713, c(10, 3), 120, 1e-15); addf(714, c(50, 20), lchoose(50, 20))
addf(716, c(3, 2), pchisq(3, 2, lower.tail = FALSE)); addf(722, c(3, 2), pchisq(3, 2))
addf(741, c(3, 4), dchisq(3, 4)); addf(779, c(0.95, 3), qchisq(0.95, 3), 1e-10)
addf(723, c(1.5, 2), pexp(1.5, 0.5)); addf(742, c(1.5, 2), dexp(1.5, 0.5)); addf(780, c(0.3, 2), qexp(0.3, 0.5))
addf(727, c(0.5, 2), pnorm(0.5)); addf(727, c(-0.7, 1.5), gedCdf(-0.7, 1.5), 1e-12)
addf(746, c(0.5, 1), exp(-sqrt(2) * 0.5) / sqrt(2)); addf(747, c(0.5, 1.5), log(gedDensity(0.5, 1.5)), 1e-12)
addf(784, c(0.9, 1.5), gedQuantile(0.9, 1.5), 1e-10); addf(784, c(0.975, 2), qnorm(0.975), 1e-10)
addf(734, c(3, 2.5), ppois(3, 2.5)); addf(755, c(3, 2.5), dpois(3, 2.5)); addf(791, c(0.6, 2.5), qpois(0.6, 2.5), 0, "abs")
addf(735, c(-1.2, 5), pt(-1.2, 5)); addf(756, c(0.4, 7), dt(0.4, 7)); addf(792, c(0.9, 7), qt(0.9, 7), 1e-10)
addf(800, c(2.1, 10), 2 * pt(-2.1, 10)); addf(800, c(-2.1, 10), 2 * pt(-2.1, 10))
addf(769, c(2, 3), pgamma(2, 3)); addf(771, c(0.4, 3), qgamma(0.4, 3), 1e-10)
addf(773, c(8, 2), 3, 1e-15); addf(773, c(100, 10), 2, 1e-15)
addf(775, c(-7, 3), -1, 0, "abs"); addf(775, c(7, -3), 1, 0, "abs"); addf(775, c(5.5, 2), 1.5, 0, "abs")
addf(776, c(2, 10), 1024, 0, "abs"); addf(776, c(2, -1), 0.5, 0, "abs")

# Three arguments.
addf(704, c(2.5, 1.5, 0), besselI(2.5, 1.5), 1e-12); addf(704, c(2.5, 1.5, 1), besselI(2.5, 1.5, TRUE), 1e-12)
addf(705, c(2.5, 1.5, 0), besselK(2.5, 1.5), 1e-12); addf(705, c(2.5, 1.5, 1), besselK(2.5, 1.5, TRUE), 1e-12)
addf(707, c(2, 3, 1.7), beta(2, 3) * (digamma(2) - digamma(5)), 1e-12)
addf(709, c(2, 3, 2), digamma(3) - digamma(5), 1e-12); addf(709, c(2, 3, 3), trigamma(2) - trigamma(5), 1e-12)
addf(710, c(0.3, 2, 3), pbeta(0.3, 2, 3)); addf(712, c(0.3, 2, 3), qbeta(0.3, 2, 3), 1e-10)
addf(719, c(0.3, 2, 3), pbeta(0.3, 2, 3)); addf(739, c(0.3, 2, 3), dbeta(0.3, 2, 3)); addf(777, c(0.3, 2, 3), qbeta(0.3, 2, 3), 1e-10)
addf(718, c(3, 10, 0.4), pbinom(3, 10, 0.4)); addf(740, c(3, 10, 0.4), dbinom(3, 10, 0.4))
addf(778, c(0.5, 10, 0.4), qbinom(0.5, 10, 0.4), 0, "abs")
addf(720, c(0.3, -0.4, 0), pnorm(0.3) * pnorm(-0.4)); addf(720, c(0, 0, 0.6), 0.25 + asin(0.6) / (2 * pi))
addf(720, c(0.5, -1, 0.7), bvnCdf(0.5, -1, 0.7), 1e-9); addf(720, c(-1, 0.5, -0.3), bvnCdf(-1, 0.5, -0.3), 1e-9)
addf(721, c(0.5, -1, 0.7), bvnDensity(0.5, -1, 0.7))
addf(725, c(2, 3, 10), pf(2, 3, 10)); addf(762, c(2, 3, 10), pf(2, 3, 10, lower.tail = FALSE))
addf(744, c(2, 3, 10), df(2, 3, 10)); addf(782, c(0.9, 3, 10), qf(0.9, 3, 10), 1e-10)
addf(726, c(1.5, 2, 3), pgamma(1.5, shape = 3, scale = 2)); addf(745, c(1.5, 2, 3), dgamma(1.5, shape = 3, scale = 2))
addf(783, c(0.4, 2, 3), qgamma(0.4, shape = 3, scale = 2), 1e-10)
addf(730, c(1.5, 0.2, 0.8), plnorm(1.5, 0.2, 0.8)); addf(751, c(1.5, 0.2, 0.8), dlnorm(1.5, 0.2, 0.8))
addf(787, c(0.3, 0.2, 0.8), qlnorm(0.3, 0.2, 0.8), 1e-10)
addf(731, c(4, 3, 0.4), pnbinom(4, 3, 0.4)); addf(752, c(4, 3, 0.4), dnbinom(4, 3, 0.4))
addf(788, c(0.5, 3, 0.4), qnbinom(0.5, 3, 0.4), 0, "abs")
addf(733, c(3, 1.5, 2.5), 1 - (1.5 / 3)^2.5); addf(754, c(3, 1.5, 2.5), 2.5 * 1.5^2.5 / 3^3.5)
addf(790, c(0.3, 1.5, 2.5), 1.5 * 0.7^(-1 / 2.5))
addf(737, c(0.3, -1, 2), punif(0.3, -1, 2)); addf(757, c(0.3, -1, 2), dunif(0.3, -1, 2)); addf(794, c(0.3, -1, 2), qunif(0.3, -1, 2))
addf(738, c(1.5, 2, 3), pweibull(1.5, shape = 3, scale = 2)); addf(758, c(1.5, 2, 3), dweibull(1.5, shape = 3, scale = 2))
addf(795, c(0.3, 2, 3), qweibull(0.3, shape = 3, scale = 2), 1e-10)
addf(770, c(2, 3, 6), pgamma(2, 3), 1e-12); addf(770, c(2, 3, 1.5), dgamma(2, 3), 1e-12)

# Four arguments: @CTUKEY and @QTUKEY take (x, a, b, c) to the studentized
# range of c ranges of b means with a degrees of freedom.
addf(711, c(0.3, 2, 3, 1.9), dbeta(0.3, 2, 3), 1e-12)
addf(711, c(0.3, 2, 3, 4), dbeta(0.3, 2, 3) * (1 / 0.3 - 2 / 0.7), 1e-10)
addf(736, c(3.5, 20, 4, 1), ptukey(3.5, 4, 20, 1), 1e-8, "abs")
addf(736, c(3.5, 20, 4, 2), ptukey(3.5, 4, 20, 2), 1e-8, "abs")
addf(793, c(0.95, 20, 4, 1), qtukey(0.95, 4, 20, 1), 1e-3, "abs")

writeLines(c("code,a,b,c,d,arguments,expected,kind,tolerance", unlist(fns)),
           "../../../lang/tests/data/scalar_functions_r.csv")
