# Writes ../programs/_breakpoint_tests_reference.prg: the fixture of the
# breakpoint tests of equations (quarterly data, 1960Q1 to 1979Q4, with a
# shift in the coefficients from 1970Q1) and the values of each test as
# scalars. Run from this folder:
#   Rscript make_breakpoint_tests_reference.R
# The sources, test by test:
#   CHOW           strucchange::sctest(type = "Chow", point =) for the F of
#                  one date with every regressor varying; anova of the lm
#                  fit with segment-interacted regressors against the
#                  equation for two dates and for a vary list; LR from
#                  logLik; Wald from lmtest::waldtest of the interaction
#                  coefficients with vcov (ordinary) or sandwich::vcovHC
#                  type "HC1" (White).
#   FACBREAK       the same anova, LR and Wald with one segment per value
#                  (combination of values) of the factors.
#                  The weighted equation (WTYPE=IVAR, WSCALE=NONE) by lm
#                  with weights = WV.
#   CHOW, AR(1)    nls of the conditional least-squares AR(1) model with
#                  and without the interactions; LR = n log(SSRr / SSRu).
#   CHOW, probit   glm(binomial(link = "probit")) with and without the
#                  interactions, LR from logLik.
#   UBREAK         strucchange::Fstats(from = trimming) and sctest(type =
#                  "supF", "expF", "aveF"): its statistics are in the
#                  chi-square scale, the test's in the F scale, so each is
#                  divided by the k varying coefficients here; the p-values
#                  are Hansen's (1997) approximation, which strucchange
#                  also uses. strucchange names a break by the last
#                  observation of the old regime, the test by the first of
#                  the new one. With a vary list: the anova F of the
#                  interacted lm at every candidate date, and
#                  strucchange:::pvalue.Fstats for the p-value. The Nile
#                  data (datasets::Nile, 1871-1970) in
#                  _nile_reference.prg.
#   CHOWFORECAST   lm over the first n1 observations and over all n:
#                  F = ((SSR - SSR1) / n2) / (SSR1 / (n1 - k)) and
#                  LR = n log(SSR / SSR1), which is 2 (logLik of the lm with
#                  a dummy for each forecast observation - logLik of the
#                  full lm), checked here against that dummy regression.
library(strucchange)
library(lmtest)
library(sandwich)
set.seed(20261230)
n <- 80
x1 <- round(rnorm(n, 5, 2), 3)
x2 <- round(runif(n, -3, 3), 3)
late <- seq_len(n) > 40
u <- rnorm(n, 0, 1 + 0.5 * late)
y <- round(1 + 0.5 * x1 - 0.8 * x2 + late * (0.6 - 0.3 * x1) + u, 3)
yb <- as.numeric(y > 2)
region <- rep(1:3, length.out = n)
sex <- as.numeric(runif(n) > 0.5)
wv <- round(runif(n, 0.5, 2), 3)

out <- c("' The fixture of the breakpoint tests of equations and their reference",
         "' values, written by make_breakpoint_tests_reference.R.",
         "wfcreate q 1960q1 1979q4")
fillSeries <- function(name, v) {
  txt <- sprintf("%.3f", v)
  out <<- c(out, sprintf("vector(%d) v_%s", n, name), sprintf("v_%s.fill %s", name, paste(txt, collapse = ", ")),
            sprintf("mtos(v_%s, %s)", name, name), sprintf("delete v_%s", name))
}
for (s in c("y", "x1", "x2", "yb", "region", "sex", "wv")) fillSeries(s, get(s))
put <- function(name, value) out <<- c(out, sprintf("scalar ref_%s = %.17g", name, value))
putF <- function(name, value, df1, df2) {
  put(name, value)
  put(paste0("p", name), pf(value, df1, df2, lower.tail = FALSE))
}
putChi <- function(name, value, df) {
  put(name, value)
  put(paste0("p", name), pchisq(value, df, lower.tail = FALSE))
}

obs <- seq_len(n)
d <- data.frame(y, x1, x2, yb)
m <- lm(y ~ x1 + x2, d)
# Segment dummies after the first segment for breaks at observations b.
segments <- function(b) {
  bounds <- c(b, n + 1)
  sapply(seq_along(b), function(j) as.numeric(obs >= bounds[j] & obs < bounds[j + 1]))
}
chowCase <- function(prefix, b, vary, white = FALSE, w = NULL) {
  D <- segments(b)
  Z <- do.call(cbind, lapply(seq_len(ncol(D)), function(j) {
    cbind(if ("c" %in% vary) D[, j], if ("x1" %in% vary) D[, j] * x1, if ("x2" %in% vary) D[, j] * x2)
  }))
  mu <- lm(y ~ x1 + x2 + Z, weights = w)
  r <- lm(y ~ x1 + x2, weights = w)
  a <- anova(r, mu)
  p <- a$Df[2]
  putF(paste0(prefix, "_f"), a$F[2], p, a$Res.Df[2])
  putChi(paste0(prefix, "_lr"), 2 * (as.numeric(logLik(mu)) - as.numeric(logLik(r))), p)
  V <- if (white) vcovHC(mu, type = "HC1") else vcov(mu)
  w <- waldtest(mu, r, vcov = V, test = "Chisq")
  putChi(paste0(prefix, "_wald"), w$Chisq[2], p)
  mu
}
all3 <- c("c", "x1", "x2")
invisible(chowCase("chow1", 41, all3))
# strucchange's Chow F of the same break, a second opinion.
put("chow1_sctest_f", sctest(y ~ x1 + x2, type = "Chow", point = 40)$statistic)
invisible(chowCase("chow2", c(25, 49), all3))
invisible(chowCase("chowx1", 41, "x1"))
invisible(chowCase("chowwhite", 41, all3, white = TRUE))
# Inverse-variance weights WV: lm(weights = wv).
invisible(chowCase("chowwv", 41, all3, w = wv))

# The factor breakpoint test: segment dummies from the factors' values.
factorCase <- function(prefix, g, vary) {
  lev <- sort(unique(g))
  D <- sapply(lev[-1], function(v) as.numeric(g == v))
  Z <- do.call(cbind, lapply(seq_len(ncol(D)), function(j) {
    cbind(if ("c" %in% vary) D[, j], if ("x1" %in% vary) D[, j] * x1, if ("x2" %in% vary) D[, j] * x2)
  }))
  mu <- lm(y ~ x1 + x2 + Z)
  a <- anova(m, mu)
  p <- a$Df[2]
  putF(paste0(prefix, "_f"), a$F[2], p, a$Res.Df[2])
  putChi(paste0(prefix, "_lr"), 2 * (as.numeric(logLik(mu)) - as.numeric(logLik(m))), p)
  w <- waldtest(mu, m, vcov = vcov(mu), test = "Chisq")
  putChi(paste0(prefix, "_wald"), w$Chisq[2], p)
}
factorCase("fac1", region, all3)
factorCase("fac2", region * 10 + sex, all3)
factorCase("facx1", region, "x1")

# AR(1) errors by conditional least squares (nls over 1960Q2-1979Q4): the
# interactions of C and X1 vary, the AR coefficient is held; F from the
# two SSRs, Wald from the nls covariance.
arCase <- function() {
  t <- 2:n
  D <- as.numeric(obs >= 41)
  yt <- y[t]; y1 <- y[t - 1]; x1t <- x1[t]; x11 <- x1[t - 1]; Dt <- D[t]; D1 <- D[t - 1]
  r <- nls(yt ~ a + b * x1t + rho * (y1 - a - b * x11), start = list(a = 1, b = 0.3, rho = 0.2),
           control = nls.control(tol = 1e-10, maxiter = 200, minFactor = 1e-12, warnOnly = TRUE))
  u <- nls(yt ~ a + b * x1t + g * Dt + h * Dt * x1t + rho * (y1 - a - b * x11 - g * D1 - h * D1 * x11),
           start = list(a = 1, b = 0.3, g = 0, h = 0, rho = 0.2), control = nls.control(tol = 1e-10, maxiter = 200, minFactor = 1e-12, warnOnly = TRUE))
  ssrr <- sum(residuals(r)^2); ssru <- sum(residuals(u)^2); nn <- length(t)
  putF("chowar_f", ((ssrr - ssru) / 2) / (ssru / (nn - 5)), 2, nn - 5)
  putChi("chowar_lr", nn * log(ssrr / ssru), 2)
  b <- coef(u)[c("g", "h")]
  putChi("chowar_wald", as.numeric(t(b) %*% solve(vcov(u)[c("g", "h"), c("g", "h")]) %*% b), 2)
}
arCase()

# Probit: the likelihood ratio of the segment-interacted model.
pr <- glm(yb ~ x1 + x2, family = binomial(link = "probit"), control = glm.control(epsilon = 1e-12, maxit = 100))
D <- segments(41)[, 1]
pru <- glm(yb ~ x1 + x2 + D + I(D * x1) + I(D * x2), family = binomial(link = "probit"),
           control = glm.control(epsilon = 1e-12, maxit = 100))
putChi("chowprobit_lr", 2 * (as.numeric(logLik(pru)) - as.numeric(logLik(pr))), 3)

# The Chow forecast test from 1976Q1 (observation 65).
n1 <- 64
first <- lm(y ~ x1 + x2, d[1:n1, ])
ssr1 <- sum(residuals(first)^2)
ssr <- sum(residuals(m)^2)
n2 <- n - n1
putF("fcast_f", ((ssr - ssr1) / n2) / (ssr1 / (n1 - 3)), n2, n1 - 3)
lr <- n * log(ssr / ssr1)
dummies <- sapply((n1 + 1):n, function(t) as.numeric(obs == t))
stopifnot(abs(lr - 2 * (as.numeric(logLik(lm(y ~ x1 + x2 + dummies))) - as.numeric(logLik(m)))) < 1e-8)
putChi("fcast_lr", lr, n2)
put("fcast_ssr1", ssr1)
put("fcast_ssr", ssr)

# Quandt-Andrews on the fixture: every regressor varying, 15 per cent.
qaCase <- function(prefix, fs, k, dateOf) {
  put(paste0(prefix, "_count"), length(fs$Fstats))
  for (type in c("supF", "expF", "aveF")) {
    s <- sctest(fs, type = type)
    put(paste0(prefix, "_", type), s$statistic / k)
    put(paste0(prefix, "_p", type), s$p.value)
  }
  out <<- c(out, sprintf("%%%s_date = \"%s\"", prefix, dateOf(fs$breakpoint + 1)))
}
quarter <- function(i) sprintf("%dQ%d", 1960 + (i - 1) %/% 4, (i - 1) %% 4 + 1)
fs <- Fstats(y ~ x1 + x2, from = 0.15)
qaCase("qa", fs, 3, quarter)
put("qa_f_at_max", max(fs$Fstats) / 3)
put("qa_f_first", fs$Fstats[1] / 3)
out <<- c(out, sprintf("%%qa_first = \"%s\"", quarter(floor(0.15 * n) + 1)),
          sprintf("%%qa_last = \"%s\"", quarter(floor(0.85 * n) + 1)))
# Only X1 varying, 10 per cent: the anova F at every candidate date.
from <- floor(0.10 * n); to <- floor(0.90 * n)
fx <- sapply(from:to, function(i) {
  D <- as.numeric(obs > i)
  anova(m, lm(y ~ x1 + x2 + I(D * x1)))$F[2]
})
put("qax1_count", length(fx))
put("qax1_supF", max(fx))
put("qax1_psupF", strucchange:::pvalue.Fstats(max(fx), type = "supF", k = 1, lambda = (0.9 * 0.9) / (0.1 * 0.1)))
put("qax1_aveF", mean(fx))
put("qax1_paveF", strucchange:::pvalue.Fstats(mean(fx), type = "aveF", k = 1, lambda = (0.9 * 0.9) / (0.1 * 0.1)))
out <<- c(out, sprintf("%%qax1_date = \"%s\"", quarter(from + which.max(fx))))

writeLines(out, "../programs/_breakpoint_tests_reference.prg")

# The Nile data: a shift in the mean.
out <- c("' The Nile data (annual flow at Aswan, 1871-1970) and the Quandt-Andrews",
         "' statistics of its mean, written by make_breakpoint_tests_reference.R.",
         "wfcreate a 1871 1970")
n <- length(Nile)
fillSeries("nile", as.numeric(Nile))
qaCase("nile", Fstats(Nile ~ 1, from = 0.15), 1, function(i) as.character(1870 + i))
writeLines(out, "../programs/_nile_reference.prg")
