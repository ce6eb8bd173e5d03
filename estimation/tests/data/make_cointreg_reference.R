# The references of the cointegrating regression (COINTREG) programs:
# FMOLS (Phillips and Hansen 1990, in Hansen's 1992 notation), CCR (Park
# 1992) and DOLS (Saikkonen 1991; Stock and Watson 1993) written out from
# the published formulas, with the long-run covariances summed here from
# the kernel weights of sandwich::kweights and checked against
# sandwich::lrvar; DOLS against dynlm::dynlm, its HAC covariance against
# sandwich::NeweyWest.
#
# Data: a simulated cointegrated system (seed below, 100 observations,
# two regressors whose innovations are correlated with the equation's
# serially correlated error) and the log real consumption on the log real
# GDP of the quarterly macro data (estimation/tests/data/
# johansen_macrodata.csv, 203 quarters). Every series is rounded to 8
# decimals before anything is computed, and written so into the program.
#
# Conventions (those of the estimator): w_t = (u_t, v_t')', u the
# first-stage least-squares residuals, v_t the first differences of the
# regressors at t (so the first observation has none and is dropped),
# centred when the equation has deterministic terms; Omega = G_0 + sum_j
# k(j/b) (G_j + G_j'), G_j = (1/n) sum_t w_t w_{t-j}'; no degrees-of-freedom
# adjustment in the long-run covariances.
#
# Run from this folder: Rscript make_cointreg_reference.R
# writes ../programs/_cointreg_reference.prg.

suppressMessages({
  library(sandwich)
  library(dynlm)
})

set.seed(20261229)
n <- 100
e <- matrix(rnorm(3 * n), n, 3) %*% chol(matrix(c(1, 0.5, -0.3, 0.5, 1, 0.2, -0.3, 0.2, 1), 3))
u <- as.numeric(stats::filter(e[, 1], 0.5, method = "recursive"))
x1 <- round(cumsum(e[, 2]) + 10, 8)
x2 <- round(cumsum(0.7 * e[, 3] + 0.3 * c(0, e[-n, 2])), 8)
y <- round(2 + 1.5 * x1 - 0.8 * x2 + u, 8)
macro <- read.csv("johansen_macrodata.csv", header = FALSE)
lgdp <- round(as.numeric(macro[1, -1]), 8)
lcons <- round(as.numeric(macro[2, -1]), 8)

kernelName <- c(BART = "Bartlett", QS = "Quadratic Spectral")

# G_j = (1/n) sum_t w_t w_{t-j}'.
autocov <- function(W, j) {
  m <- nrow(W)
  if (j == 0) return(crossprod(W) / m)
  t(W[(j + 1):m, , drop = FALSE]) %*% W[1:(m - j), , drop = FALSE] / m
}
lagWeights <- function(m, bw, kern) kweights((1:(m - 1)) / bw, kernelName[[kern]])
omegaOf <- function(W, bw, kern) {
  W <- as.matrix(W)
  wts <- lagWeights(nrow(W), bw, kern)
  out <- autocov(W, 0)
  for (j in seq_along(wts)) if (wts[j] != 0) out <- out + wts[j] * (autocov(W, j) + t(autocov(W, j)))
  out
}
# The one-sided sum with lag 0, in Hansen's form sum_j k(j/b) (1/n) sum_t
# w_{t-j} w_t' (the transpose of the sum of the G_j).
lambdaHansen <- function(W, bw, kern) {
  W <- as.matrix(W)
  wts <- lagWeights(nrow(W), bw, kern)
  out <- autocov(W, 0)
  for (j in seq_along(wts)) if (wts[j] != 0) out <- out + wts[j] * t(autocov(W, j))
  out
}
# Park's form: sum_j k(j/b) E(w_t w_{t-j}').
lambdaPark <- function(W, bw, kern) t(lambdaHansen(W, bw, kern))

# The long-run covariance against sandwich's own (which centres the data
# and divides by n; adjust = FALSE keeps it so).
checkLongRun <- function(W, bw, kern) {
  W <- scale(as.matrix(W), scale = FALSE)
  mine <- omegaOf(W, bw, kern)
  theirs <- nrow(W) * lrvar(W, type = "Andrews", kernel = kernelName[[kern]], bw = bw, prewhite = FALSE,
                            adjust = FALSE)
  stopifnot(max(abs(mine - theirs)) < 1e-10 * max(1, max(abs(mine))))
}

# Fixed Newey-West bandwidth of a first-order kernel: floor(4 (n/100)^(2/9)) + 1.
nwFixed <- function(m) floor(4 * (m / 100)^(2 / 9)) + 1

trendColumns <- function(trend, rows) {
  t0 <- rows - 1  # @TREND counts from 0 at the page's first observation
  one <- rep(1, length(rows))
  switch(trend, NONE = NULL, CONST = cbind(C = one), LINEAR = cbind(C = one, T = t0),
         QUAD = cbind(C = one, T = t0, T2 = t0^2))
}

firstStage <- function(yv, X, D, rows) {
  Z <- cbind(X[rows, , drop = FALSE], D)
  b0 <- solve(crossprod(Z), crossprod(Z, yv[rows]))
  list(Z = Z, b0 = b0, u = as.numeric(yv[rows] - Z %*% b0))
}

fmols <- function(yv, X, trend, bw, kern) {
  N <- length(yv)
  rows <- 2:N
  D <- trendColumns(trend, rows)
  k <- ncol(X)
  fs <- firstStage(yv, X, D, rows)
  V <- diff(X)
  if (!is.null(D)) V <- scale(V, scale = FALSE)
  W <- cbind(fs$u, V)
  checkLongRun(W, bw, kern)
  Om <- omegaOf(W, bw, kern)
  La <- lambdaHansen(W, bw, kern)
  a <- solve(Om[-1, -1, drop = FALSE], Om[-1, 1])
  yplus <- yv[rows] - V %*% a
  lplus <- La[-1, 1] - La[-1, -1, drop = FALSE] %*% a
  Z <- fs$Z
  m <- length(rows)
  rhs <- crossprod(Z, yplus)
  rhs[1:k] <- rhs[1:k] - m * lplus
  b <- solve(crossprod(Z), rhs)
  w12 <- as.numeric(Om[1, 1] - Om[1, -1] %*% a)
  # Hansen's (1992) Lc: the scores z_t e+_t less the bias correction,
  # their running sums S_t, Lc = sum_t S_t' (w12 Z'Z)^-1 S_t / n.
  eplus <- as.numeric(yplus - Z %*% b)
  scores <- Z * eplus
  scores[, 1:k] <- scores[, 1:k] - matrix(lplus, m, k, byrow = TRUE)
  S <- apply(scores, 2, cumsum)
  lc <- sum(diag(solve(w12 * crossprod(Z)) %*% crossprod(S))) / m
  list(b = as.numeric(b), se = sqrt(diag(w12 * solve(crossprod(Z)))), lrv = w12,
       ssr = sum((yv[rows] - Z %*% b)^2), n = m, lc = lc, V = w12 * solve(crossprod(Z)))
}

ccr <- function(yv, X, trend, bw, kern) {
  N <- length(yv)
  rows <- 2:N
  D <- trendColumns(trend, rows)
  k <- ncol(X)
  fs <- firstStage(yv, X, D, rows)
  V <- diff(X)
  if (!is.null(D)) V <- scale(V, scale = FALSE)
  W <- cbind(fs$u, V)
  m <- length(rows)
  Om <- omegaOf(W, bw, kern)
  Sig <- crossprod(W) / m
  Lam2 <- lambdaPark(W, bw, kern)[, -1, drop = FALSE]
  Pi <- solve(Sig, Lam2)
  a <- solve(Om[-1, -1, drop = FALSE], Om[-1, 1])
  Xs <- X[rows, , drop = FALSE] - W %*% Pi
  ys <- yv[rows] - W %*% (Pi %*% fs$b0[1:k] + c(0, a))
  Zs <- cbind(Xs, D)
  b <- solve(crossprod(Zs), crossprod(Zs, ys))
  w12 <- as.numeric(Om[1, 1] - Om[1, -1] %*% a)
  list(b = as.numeric(b), se = sqrt(diag(w12 * solve(crossprod(Zs)))), lrv = w12,
       ssr = sum((yv[rows] - fs$Z %*% b)^2), n = m)
}

# DOLS through dynlm: y on x1, x2, a constant and the differences of the
# regressors from `lag` lags to `lead` leads; the rows are those where
# every term has a value.
dolsFit <- function(lag, lead) {
  dynlm(y ~ x1 + x2 + L(d(x1), -lead:lag) + L(d(x2), -lead:lag), data = ts(cbind(y = y, x1 = x1, x2 = x2)))
}
dols <- function(lag, lead, cov, bw, kern, fit = dolsFit(lag, lead)) {
  Z <- model.matrix(fit)
  ee <- residuals(fit)
  m <- length(ee)
  p <- ncol(Z)
  omega <- as.numeric(omegaOf(matrix(ee), bw, kern))
  ZZi <- solve(crossprod(Z))
  V <- switch(cov,
              SCALEDOLS = omega * ZZi,
              OLS = vcov(fit),
              HAC = NeweyWest(fit, lag = bw - 1, prewhite = FALSE, adjust = TRUE))
  shown <- c("x1", "x2", "(Intercept)")
  list(b = as.numeric(coef(fit)[shown]), se = sqrt(diag(V)[shown]), lrv = omega, ssr = sum(ee^2), n = m)
}

# DOLS with lags and leads p chosen by the Schwarz criterion over 0..maxlag,
# every candidate over the rows of the largest, ties to the shorter; then
# refitted over the rows of the chosen p.
dolsAuto <- function(maxlag, bw, kern) {
  big <- dolsFit(maxlag, maxlag)
  common <- as.numeric(time(big$residuals))
  best <- NA
  chosen <- 0
  for (p in 0:maxlag) {
    f <- dynlm(y ~ x1 + x2 + L(d(x1), -p:p) + L(d(x2), -p:p), data = ts(cbind(y = y, x1 = x1, x2 = x2)),
               start = min(common), end = max(common))
    m <- length(residuals(f))
    sic <- log(sum(residuals(f)^2) / m) + length(coef(f)) * log(m) / m
    if (is.na(best) || sic < best) {
      best <- sic
      chosen <- p
    }
  }
  r <- dols(chosen, chosen, "SCALEDOLS", bw, kern)
  r$lag <- chosen
  r
}

X2 <- cbind(x1, x2)
Xm <- cbind(lgdp)
cases <- list(
  list(name = "sim FMOLS const", opts = "kern=bart, bw=5", det = "", dep = "y", reg = "x1 x2",
       r = fmols(y, X2, "CONST", 5, "BART")),
  list(name = "sim FMOLS linear QS", opts = "trend=linear, kern=quadspec, bw=3.5", det = "", dep = "y", reg = "x1 x2",
       r = fmols(y, X2, "LINEAR", 3.5, "QS")),
  list(name = "sim CCR const", opts = "method=ccr, kern=bart, bw=5", det = "", dep = "y", reg = "x1 x2",
       r = ccr(y, X2, "CONST", 5, "BART")),
  list(name = "sim CCR trend by @DETERM", opts = "method=ccr, kern=quadspec, bw=2.5", det = "@trend", dep = "y",
       reg = "x1 x2", r = ccr(y, X2, "LINEAR", 2.5, "QS")),
  list(name = "macro FMOLS default", opts = "", det = "", dep = "lcons", reg = "lgdp",
       r = fmols(lcons, Xm, "CONST", nwFixed(202), "BART")),
  list(name = "macro CCR QS", opts = "method=ccr, kern=quadspec, bw=4", det = "", dep = "lcons", reg = "lgdp",
       r = ccr(lcons, Xm, "CONST", 4, "QS")),
  list(name = "sim DOLS 2 2 rescaled", opts = "method=dols, lag=2, lead=2, bw=5", det = "", dep = "y",
       reg = "x1 x2", r = dols(2, 2, "SCALEDOLS", 5, "BART")),
  list(name = "sim DOLS 1 1 HAC", opts = "method=dols, lag=1, lead=1, cov=hac, bw=4", det = "", dep = "y",
       reg = "x1 x2", r = dols(1, 1, "HAC", 4, "BART")),
  list(name = "sim DOLS 1 2 OLS", opts = "method=dols, lag=1, lead=2, cov=ols, bw=4", det = "", dep = "y",
       reg = "x1 x2", r = dols(1, 2, "OLS", 4, "BART")),
  list(name = "sim DOLS auto SIC", opts = "method=dols, lag=a, info=sic, maxlag=4, bw=5", det = "", dep = "y",
       reg = "x1 x2", r = dolsAuto(4, 5, "BART"))
)

# FMOLS and CCR agree to first order: a transposed Lambda would part them.
stopifnot(max(abs(cases[[1]]$r$b[1:2] - cases[[3]]$r$b[1:2])) < 0.05)

num <- function(v) trimws(formatC(v, digits = 15, format = "g"))
out <- c("' The cointegrating-regression references of make_cointreg_reference.R",
         "' (written by it): the data as series and each case's results as scalars",
         "' and strings.")
series <- function(name, values, size) {
  c(sprintf("vector(%d) v_%s", size, name), sprintf("v_%s.fill %s", name, paste(num(values), collapse = ", ")),
    sprintf("mtos(v_%s, %s)", name, name))
}
# One page: the simulated series fill its first 100 observations.
out <- c(out, "wfcreate u 203", "smpl 1 100", series("y", y, 100), series("x1", x1, 100), series("x2", x2, 100))
out <- c(out, "smpl @all", series("lcons", lcons, 203), series("lgdp", lgdp, 203))
out <- c(out, sprintf("scalar ref_cases = %d", length(cases)))
for (i in seq_along(cases)) {
  c0 <- cases[[i]]
  r <- c0$r
  out <- c(out,
           sprintf("string ref_name%d = \"%s\"", i, c0$name),
           sprintf("string ref_opts%d = \"%s\"", i, c0$opts),
           sprintf("string ref_det%d = \"%s\"", i, c0$det),
           sprintf("string ref_spec%d = \"%s %s\"", i, c0$dep, c0$reg),
           sprintf("scalar ref_k%d = %d", i, length(r$b)),
           sprintf("scalar ref_n%d = %d", i, r$n),
           sprintf("scalar ref_lrv%d = %s", i, num(r$lrv)),
           sprintf("scalar ref_ssr%d = %s", i, num(r$ssr)))
  for (j in seq_along(r$b))
    out <- c(out, sprintf("scalar ref_b%d_%d = %s", i, j, num(r$b[j])), sprintf("scalar ref_se%d_%d = %s", i, j, num(r$se[j])))
}
out <- c(out, sprintf("scalar ref_autolag = %d", cases[[10]]$r$lag))
# Hansen's Lc of the first case, and Park's added-variables test of it: the
# FMOLS fit again with @TREND and @TREND^2, the Wald chi-square of their
# coefficients, b' V^-1 b with two degrees of freedom.
out <- c(out, sprintf("scalar ref_lc1 = %s", num(cases[[1]]$r$lc)))
park <- fmols(y, X2, "QUAD", 5, "BART")
pb <- park$b[4:5]
pchi <- as.numeric(t(pb) %*% solve(park$V[4:5, 4:5]) %*% pb)
out <- c(out, sprintf("scalar ref_park1 = %s", num(pchi)), sprintf("scalar ref_parkp1 = %s", num(pchisq(pchi, 2, lower.tail = FALSE))))
writeLines(out, "../programs/_cointreg_reference.prg")
