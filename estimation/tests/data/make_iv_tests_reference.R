# Writes ../programs/_iv_tests_reference.prg: the reference values of the
# added- and dropped-regressor tests of instrumental-variable equations on
# the supply-demand fixture iv.csv (see make_iv_reference.R). Run from this
# folder:
#   Rscript make_iv_tests_reference.R
# The difference in J is computed in closed form: both fits minimise
# n g'Wg with the weighting W of the larger equation, J_small - J_large.
# The F form of two-stage least squares is checked here against a second
# route, the Wald F of the tested coefficients from AER::ivreg's covariance
# (the two agree exactly: F = dJ / p * (n - k) / n).
library(AER)
d <- read.csv("iv.csv")
n <- nrow(d)
out <- character(0)
put <- function(name, value) out <<- c(out, sprintf("scalar ref_%s = %.17g", name, value))

gmmb <- function(X, Z, W, y) solve(t(X) %*% Z %*% W %*% t(Z) %*% X, t(X) %*% Z %*% W %*% t(Z) %*% y)
jstat <- function(X, Z, W, y) {
  b <- gmmb(X, Z, W, y)
  g <- t(Z) %*% (y - X %*% b) / n
  as.numeric(n * t(g) %*% W %*% g)
}
tslsW <- function(X, Z, y) {
  e <- y - X %*% gmmb(X, Z, solve(crossprod(Z)), y)
  solve(sum(e^2) / n * crossprod(Z) / n)
}
gmmW <- function(X, Z, y) {
  b1 <- gmmb(X, Z, solve(crossprod(Z) / n), y)
  r <- as.numeric(y - X %*% b1)
  solve(crossprod(Z * r) / n)
}
# One case: the larger equation's regressors XL, the tested columns, the
# instruments Z; the weighting from the larger equation.
difference <- function(case, XL, tested, Z, weighting) {
  y <- d$Q
  W <- weighting(XL, Z, y)
  dj <- jstat(XL[, -tested, drop = FALSE], Z, W, y) - jstat(XL, Z, W, y)
  p <- length(tested)
  put(paste0(case, "_dj"), dj)
  put(paste0(case, "_pdj"), pchisq(dj, p, lower.tail = FALSE))
  dj
}
wald <- function(fit, tested) {
  b <- coef(fit)[tested]
  as.numeric(t(b) %*% solve(vcov(fit)[tested, tested, drop = FALSE]) %*% b) / length(tested)
}
X <- cbind(1, d$P, d$Y)
Xw <- cbind(1, d$P, d$Y, d$W1)
Zo <- cbind(1, d$Y, d$W1, d$W2)      # over-identified
Ze <- cbind(1, d$Y, d$W1)            # exactly identified

# Dropping Y from the over-identified TSLS equation.
dj <- difference("drop_tsls", X, 3, Zo, tslsW)
f <- dj * (n - 3) / n
stopifnot(abs(f - wald(ivreg(Q ~ P + Y | Y + W1 + W2, data = d), 3)) < 1e-9 * f)
put("drop_tsls_f", f)
put("drop_tsls_pf", pf(f, 1, n - 3, lower.tail = FALSE))
# Adding W1 (already an instrument) to the over-identified TSLS equation.
dj <- difference("add_tsls", Xw, 4, Zo, tslsW)
f <- dj * (n - 4) / n
stopifnot(abs(f - wald(ivreg(Q ~ P + Y + W1 | Y + W1 + W2, data = d), 4)) < 1e-9 * f)
put("add_tsls_f", f)
put("add_tsls_pf", pf(f, 1, n - 4, lower.tail = FALSE))
# Dropping Y from the exactly identified TSLS equation.
dj <- difference("dropex_tsls", X, 3, Ze, tslsW)
f <- dj * (n - 3) / n
stopifnot(abs(f - wald(ivreg(Q ~ P + Y | Y + W1, data = d), 3)) < 1e-9 * f)
put("dropex_tsls_f", f)
# Two-step GMM with White weighting: dropping Y and P together.
invisible(difference("drop_gmm", X, c(2, 3), Zo, gmmW))

writeLines(c("' The added- and dropped-regressor tests of instrumental-variable",
             "' equations, written by make_iv_tests_reference.R.", out),
           "../programs/_iv_tests_reference.prg")
