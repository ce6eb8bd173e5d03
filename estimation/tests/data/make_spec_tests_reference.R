# Writes ../programs/_spec_tests_reference.prg: the fixture of the residual
# and specification tests of equations (the data as series) and the values
# of each test as scalars. Run from this folder:
#   Rscript make_spec_tests_reference.R
# The sources, test by test:
#   AUTO      lmtest::bgtest(order = h, type = "F" and "Chisq", fill = 0);
#             the weighted, ARMA and NLS equations by the same auxiliary
#             regression built here (bgtest on the transformed model for
#             the weighted one; Gauss-Newton regressors of nls for NLS and
#             for the AR(1) model estimated by conditional least squares).
#   ARCHTEST  the auxiliary lm of e^2 on a constant and q of its lags over
#             the observations where the lags exist.
#   WHITE     lmtest::bptest with the squares and cross products in its
#             formula (studentize TRUE gives Obs*R-squared, FALSE the scaled
#             explained SS), the F from the auxiliary lm.
#   HETTEST   bptest (studentize FALSE: scaled explained SS, TRUE: Koenker's
#             Obs*R-squared); Harvey: lm of log e^2, scaled SS = ESS /
#             trigamma(1/2); Glejser: lm of |e|, scaled SS = ESS / ((1 -
#             2/pi) e'e/n).
#   RESET     lmtest::resettest(power = 2:(n+1), type = "fitted"), the t of
#             the one added term from lm, LR from logLik.
#   TESTADD / TESTDROP  anova of the nested lm fits and logLik; the probit
#             by glm(binomial(link = "probit")) and logLik.
# Obs*R-squared of AUTO is n (1 - SSR / e'e) as bgtest forms it (the test
# equation's R-squared when the residuals have mean zero).
library(lmtest)
set.seed(20261229)
n <- 60
x1 <- round(rnorm(n, 5, 2), 3)
x2 <- round(runif(n, -3, 3), 3)
x3 <- round(rnorm(n), 3)
x4 <- round(0.5 * x3 + rnorm(n), 3)
wv <- round(runif(n, 0.5, 2), 3)
u <- numeric(n)
u[1] <- rnorm(1)
for (t in 2:n) u[t] <- 0.45 * u[t - 1] + rnorm(1, 0, 0.4 + 0.25 * abs(x1[t]))
y <- round(1 + 0.5 * x1 - 0.8 * x2 + 0.1 * x2^2 + u, 3)
y2 <- round(1 + 2 * exp(0.25 * x1) + rnorm(n, 0, 1), 3)
x4[17] <- NA

out <- c("' The fixture of the residual and specification tests of equations and",
         "' their reference values, written by make_spec_tests_reference.R.",
         sprintf("wfcreate u %d", n))
fillSeries <- function(name, v) {
  txt <- ifelse(is.na(v), "na", sprintf("%.3f", v))
  out <<- c(out, sprintf("vector(%d) v_%s", n, name), sprintf("v_%s.fill %s", name, paste(txt, collapse = ", ")),
            sprintf("mtos(v_%s, %s)", name, name), sprintf("delete v_%s", name))
}
for (s in c("y", "y2", "x1", "x2", "x3", "x4", "wv")) fillSeries(s, get(s))
put <- function(name, value) out <<- c(out, sprintf("scalar ref_%s = %.17g", name, value))

# The F, Obs*R-squared and explained SS of an auxiliary lm with a constant.
auxStats <- function(prefix, fit) {
  s <- summary(fit)
  f <- s$fstatistic
  nn <- length(residuals(fit))
  put(paste0(prefix, "_f"), f[1])
  put(paste0(prefix, "_pf"), pf(f[1], f[2], f[3], lower.tail = FALSE))
  put(paste0(prefix, "_obsr2"), nn * s$r.squared)
  put(paste0(prefix, "_pobsr2"), pchisq(nn * s$r.squared, f[2], lower.tail = FALSE))
  yy <- fitted(fit) + residuals(fit)
  sum((fitted(fit) - mean(yy))^2)
}
putChi <- function(name, value, df) {
  put(name, value)
  put(paste0("p", name), pchisq(value, df, lower.tail = FALSE))
}

# Breusch-Godfrey on an auxiliary regression: residuals e, regressors X
# (n x k), h lags with zeros before the sample.
bgAux <- function(prefix, e, X, h) {
  nn <- length(e)
  lags <- sapply(1:h, function(j) c(rep(0, j), e[1:(nn - j)]))
  aux <- lm.fit(cbind(X, lags), e)
  ssr <- sum(aux$residuals^2)
  k <- ncol(X)
  f <- ((sum(e^2) - ssr) / h) / (ssr / (nn - k - h))
  lm <- nn * (1 - ssr / sum(e^2))
  put(paste0(prefix, "_f"), f)
  put(paste0(prefix, "_pf"), pf(f, h, nn - k - h, lower.tail = FALSE))
  put(paste0(prefix, "_obsr2"), lm)
  put(paste0(prefix, "_pobsr2"), pchisq(lm, h, lower.tail = FALSE))
}

d <- data.frame(y, y2, x1, x2, x3, x4, wv)
m <- lm(y ~ x1 + x2, data = d)
e <- residuals(m)
put("coef_x1", coef(m)[2])

# AUTO.
for (h in 1:2) {
  bf <- bgtest(m, order = h, type = "F", fill = 0)
  bc <- bgtest(m, order = h, type = "Chisq", fill = 0)
  put(sprintf("bg%d_f", h), bf$statistic)
  put(sprintf("bg%d_pf", h), bf$p.value)
  put(sprintf("bg%d_obsr2", h), bc$statistic)
  put(sprintf("bg%d_pobsr2", h), bc$p.value)
}
# The same by the auxiliary regression, a second route.
X <- cbind(1, x1, x2)
bgAux("bg2aux", e, X, 2)

# ARCHTEST(4) and ARCHTEST (one lag).
for (q in c(1, 4)) {
  e2 <- e^2
  lagged <- sapply(1:q, function(j) c(rep(NA, j), e2[1:(n - j)]))
  fit <- lm(e2 ~ lagged)
  invisible(auxStats(sprintf("arch%d", q), fit))
}

# WHITE with and without cross terms.
sig2 <- mean(e^2)
w1 <- bptest(m, ~ x1 + x2 + I(x1^2) + I(x1 * x2) + I(x2^2), data = d, studentize = TRUE)
w0 <- bptest(m, ~ x1 + x2 + I(x1^2) + I(x1 * x2) + I(x2^2), data = d, studentize = FALSE)
ess <- auxStats("white", lm(e^2 ~ x1 + x2 + I(x1^2) + I(x1 * x2) + I(x2^2)))
stopifnot(abs(w1$statistic - n * summary(lm(e^2 ~ x1 + x2 + I(x1^2) + I(x1 * x2) + I(x2^2)))$r.squared) < 1e-9)
stopifnot(abs(w0$statistic - ess / (2 * sig2^2)) < 1e-9)
putChi("white_sess", w0$statistic, 5)
wn1 <- bptest(m, ~ x1 + x2 + I(x1^2) + I(x2^2), data = d, studentize = FALSE)
invisible(auxStats("whiten", lm(e^2 ~ x1 + x2 + I(x1^2) + I(x2^2))))
putChi("whiten_sess", wn1$statistic, 4)

# HETTEST: Breusch-Pagan-Godfrey over the equation's regressors and over
# X1 X3, Koenker's form, Harvey, Glejser.
bp <- bptest(m, studentize = FALSE)
invisible(auxStats("bpg", lm(e^2 ~ x1 + x2)))
putChi("bpg_sess", bp$statistic, 2)
bp13 <- bptest(m, ~ x1 + x3, data = d, studentize = FALSE)
invisible(auxStats("bpg13", lm(e^2 ~ x1 + x3)))
putChi("bpg13_sess", bp13$statistic, 2)
kb <- bptest(m, studentize = TRUE)
putChi("koenker_obsr2", kb$statistic, 2)
ess <- auxStats("harvey", lm(log(e^2) ~ x1 + x2))
putChi("harvey_sess", ess / trigamma(0.5), 2)
ess <- auxStats("glejser", lm(abs(e) ~ x1 + x2))
putChi("glejser_sess", ess / ((1 - 2 / pi) * sig2), 2)

# RESET with one and two fitted terms.
for (p in 1:2) {
  r <- resettest(m, power = 2:(p + 1), type = "fitted")
  fv <- fitted(m)
  mu <- if (p == 1) lm(y ~ x1 + x2 + I(fv^2)) else lm(y ~ x1 + x2 + I(fv^2) + I(fv^3))
  put(sprintf("reset%d_f", p), r$statistic)
  put(sprintf("reset%d_pf", p), r$p.value)
  putChi(sprintf("reset%d_lr", p), 2 * (as.numeric(logLik(mu)) - as.numeric(logLik(m))), p)
  put(sprintf("reset%d_ssru", p), sum(residuals(mu)^2))
  if (p == 1) {
    put("reset1_t", summary(mu)$coefficients[4, 3])
    put("reset1_pt", summary(mu)$coefficients[4, 4])
  }
}
put("ssr", sum(e^2))
put("logl", as.numeric(logLik(m)))

# TESTADD X3 X4 over the observations without NA (X4 has one), TESTADD X3,
# TESTDROP X2.
nested <- function(prefix, big, small) {
  a <- anova(small, big)
  put(paste0(prefix, "_f"), a$F[2])
  put(paste0(prefix, "_pf"), a$`Pr(>F)`[2])
  putChi(paste0(prefix, "_lr"), 2 * (as.numeric(logLik(big)) - as.numeric(logLik(small))), a$Df[2])
  put(paste0(prefix, "_ssrr"), sum(residuals(small)^2))
  put(paste0(prefix, "_ssru"), sum(residuals(big)^2))
  put(paste0(prefix, "_llr"), as.numeric(logLik(small)))
  put(paste0(prefix, "_llu"), as.numeric(logLik(big)))
}
nested("add3", lm(y ~ x1 + x2 + x3), m)
put("add3_t", summary(lm(y ~ x1 + x2 + x3))$coefficients[4, 3])
put("add3_pt", summary(lm(y ~ x1 + x2 + x3))$coefficients[4, 4])
nested("drop2", m, lm(y ~ x1))
put("drop2_t", summary(m)$coefficients[3, 3])
d34 <- d[!is.na(d$x4), ]
nested("add34", lm(y ~ x1 + x2 + x3 + x4, data = d34), lm(y ~ x1 + x2, data = d34))

# A likelihood method: the probit of Y > 3 on X1, with X3 added.
d$yb <- as.numeric(d$y > 3)
pr <- glm(yb ~ x1, family = binomial(link = "probit"), data = d)
pr3 <- glm(yb ~ x1 + x3, family = binomial(link = "probit"), data = d)
putChi("probit_add3_lr", 2 * (as.numeric(logLik(pr3)) - as.numeric(logLik(pr))), 1)
put("probit_llr", as.numeric(logLik(pr)))
put("probit_llu", as.numeric(logLik(pr3)))

# The weighted equation (variance weights WV): the transformed model.
sw <- sqrt(wv)
mw <- lm(I(sw * y) ~ 0 + sw + I(sw * x1) + I(sw * x2))
ew <- residuals(mw)
bw <- bgtest(mw, order = 2, type = "F", fill = 0)
bgAux("wbg2", ew, cbind(sw, sw * x1, sw * x2), 2)
stopifnot(abs(bw$statistic - ((sum(ew^2) - sum(lm.fit(cbind(sw, sw * x1, sw * x2,
  c(0, ew[-n]), c(0, 0, ew[1:(n - 2)])), ew)$residuals^2)) / 2) /
  (sum(lm.fit(cbind(sw, sw * x1, sw * x2, c(0, ew[-n]), c(0, 0, ew[1:(n - 2)])), ew)$residuals^2) / (n - 5))) < 1e-8)
# White over the weighted columns: the weighted constant, its square (the
# weight) and the cross products; the products sw*sw*x equal wv*x.
zw <- cbind(sw, sw * x1, sw * x2, wv, wv * x1, wv * x2, wv * x1^2, wv * x1 * x2, wv * x2^2)
ess <- auxStats("wwhite", lm(ew^2 ~ zw))
putChi("wwhite_sess", ess / (2 * mean(ew^2)^2), ncol(zw))

# AR(1) errors by conditional least squares: y_t = c + b x1_t + rho (y_t-1 -
# c - b x1_t-1) + e_t over t = 2..n; the Gauss-Newton regressors are the
# derivatives of the fitted values.
t2 <- 2:n
ar <- nls(y[t2] ~ c0 + b * x1[t2] + rho * (y[t2 - 1] - c0 - b * x1[t2 - 1]),
          start = list(c0 = 1, b = 0.5, rho = 0.3), control = nls.control(tol = 1e-10, minFactor = 1e-12, warnOnly = TRUE))
cf <- coef(ar)
ea <- residuals(ar)
Ja <- cbind(1 - cf["rho"], x1[t2] - cf["rho"] * x1[t2 - 1], y[t2 - 1] - cf["c0"] - cf["b"] * x1[t2 - 1])
put("ar_c", cf["c0"])
put("ar_rho", cf["rho"])
bgAux("arbg2", as.numeric(ea), Ja, 2)

# NLS: Y2 = C(1) + C(2) EXP(C(3) X1).
nl <- nls(y2 ~ c1 + c2 * exp(c3 * x1), start = list(c1 = 1, c2 = 2, c3 = 0.2),
          control = nls.control(tol = 1e-10, minFactor = 1e-12, warnOnly = TRUE))
cn <- coef(nl)
en <- residuals(nl)
Jn <- cbind(1, exp(cn["c3"] * x1), cn["c2"] * x1 * exp(cn["c3"] * x1))
put("nl_c3", cn["c3"])
bgAux("nlbg2", as.numeric(en), Jn, 2)

writeLines(out, "../programs/_spec_tests_reference.prg")
