# Writes ../programs/_iv_tests_reference.prg: the reference values of the
# added- and dropped-regressor tests, the instrument orthogonality C-test,
# the endogeneity test, the instrument summary and the breakpoint tests of
# instrumental-variable equations on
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

# The C-test of instruments and the endogeneity test: J over the full
# instrument set with W = S^-1 less J over the kept set with the inverse of
# S's block for it.
tslsS <- function(X, Z, y) solve(tslsW(X, Z, y))
gmmS <- function(X, Z, y) solve(gmmW(X, Z, y))
cstat <- function(case, X, Z, kept, moments) {
  y <- d$Q
  S <- moments(X, Z, y)
  cs <- jstat(X, Z, solve(S), y) - jstat(X, Z[, kept, drop = FALSE], solve(S[kept, kept]), y)
  p <- ncol(Z) - length(kept)
  put(paste0(case, "_dj"), cs)
  put(paste0(case, "_pdj"), pchisq(cs, p, lower.tail = FALSE))
  cs
}
Zv <- cbind(1, d$Y, d$W1, d$W2, d$V)
invisible(cstat("orthog_tsls", X, Zv, 1:4, tslsS))
invisible(cstat("orthog_gmm", X, Zv, 1:4, gmmS))
# Testing W2 leaves an exactly identified set: the C statistic is Sargan's
# statistic, as AER's diagnostics give it.
iv <- ivreg(Q ~ P + Y | Y + W1 + W2, data = d)
put("sargan", summary(iv, diagnostics = TRUE)$diagnostics["Sargan", "statistic"])
# P treated as exogenous; for two-stage least squares the statistic is the
# Hausman contrast of TSLS and OLS with the OLS variance (a second route).
Zp <- cbind(Zo, d$P)
cs <- cstat("endog_tsls", X, Zp, 1:4, tslsS)
ols <- lm(Q ~ P + Y, data = d)
PZ <- Zo %*% solve(crossprod(Zo)) %*% t(Zo)
D <- sum(residuals(ols)^2) / n * (solve(t(X) %*% PZ %*% X) - solve(crossprod(X)))
db <- coef(iv) - coef(ols)
stopifnot(abs(cs - as.numeric(t(db) %*% MASS::ginv(D) %*% db)) < 1e-8 * cs)
invisible(cstat("endog_gmm", X, Zp, 1:4, gmmS))

# The instrument summary: the condition number of the instrument matrix
# (base R's kappa, exact) and the first-stage fit of P by lm.
put("cond_z", kappa(Zo, exact = TRUE))
first <- summary(lm(P ~ Y + W1 + W2, data = d))
put("first_r2", first$r.squared)
put("first_f", first$fstatistic[["value"]])
put("first_pf", pf(first$fstatistic[["value"]], 3, n - 4, lower.tail = FALSE))

# The IV breakpoint test: each segment fitted by AER::ivreg (vcovHC HC1 for
# White's covariance), GMM in closed form as make_iv_reference.R does, and
# the Wald statistic of equal coefficients.
breakWald <- function(case, fits) {
  S <- length(fits); k <- length(fits[[1]]$b)
  R <- matrix(0, (S - 1) * k, S * k)
  for (g in 1:(S - 1)) {
    R[(g - 1) * k + 1:k, (g - 1) * k + 1:k] <- diag(k)
    R[(g - 1) * k + 1:k, g * k + 1:k] <- -diag(k)
  }
  b <- unlist(lapply(fits, function(f) f$b))
  V <- matrix(0, S * k, S * k)
  for (g in 1:S) V[(g - 1) * k + 1:k, (g - 1) * k + 1:k] <- fits[[g]]$V
  w <- as.numeric(t(R %*% b) %*% solve(R %*% V %*% t(R)) %*% (R %*% b))
  put(paste0(case, "_wald"), w)
  put(paste0(case, "_pwald"), pchisq(w, (S - 1) * k, lower.tail = FALSE))
}
ivfit <- function(rows, white = FALSE) {
  f <- ivreg(Q ~ P + Y | Y + W1 + W2, data = d[rows, ])
  list(b = coef(f), V = if (white) vcovHC(f, type = "HC1") else vcov(f))
}
gmmfit <- function(rows) {
  ds <- d[rows, ]; ns <- nrow(ds)
  Xs <- cbind(1, ds$P, ds$Y); Zs <- cbind(1, ds$Y, ds$W1, ds$W2); ys <- ds$Q
  b1 <- gmmb(Xs, Zs, solve(crossprod(Zs) / ns), ys)
  r <- as.numeric(ys - Xs %*% b1)
  W1 <- solve(crossprod(Zs * r) / ns)
  G <- t(Zs) %*% Xs / ns
  list(b = as.numeric(gmmb(Xs, Zs, W1, ys)), V = solve(t(G) %*% W1 %*% G) / ns * ns / (ns - 3))
}
breakWald("break_tsls", list(ivfit(1:19), ivfit(20:40)))
breakWald("break_white", list(ivfit(1:19, TRUE), ivfit(20:40, TRUE)))
breakWald("break_two", list(ivfit(1:14), ivfit(15:27), ivfit(28:40)))
breakWald("break_gmm", list(gmmfit(1:19), gmmfit(20:40)))
# The factor form: one segment per value of F.
breakWald("facbreak_tsls", lapply(1:3, function(v) ivfit(which(d$F == v))))

writeLines(c("' The added- and dropped-regressor, orthogonality and endogeneity",
             "' tests, the instrument summary and the breakpoint tests of instrumental-",
             "' variable equations, written by make_iv_tests_reference.R.", out),
           "../programs/_iv_tests_reference.prg")
