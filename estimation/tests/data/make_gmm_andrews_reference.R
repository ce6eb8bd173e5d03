# Writes estimation/tests/programs/_gmm_andrews_reference.prg: two-step GMM
# of the demand equation of iv.csv (q on c, p, y; instruments y, w1, w2 and
# the constant) with HAC weighting and Andrews' automatic bandwidth, for
# the Bartlett, Parzen and quadratic-spectral kernels, written out here:
# b1 the two-stage estimate, u = z e(b1) its moments (not demeaned), the
# bandwidth Andrews' AR(1) plug-in rule over u's columns (each AR(1) fitted
# without a constant, R's ar.ols), S = sum_j k(j / bw) Gamma_j with
# Gamma_j = (1/n) sum_t u_t u_(t-j)' (sandwich's kweights), and b2 the
# minimum of g'S^-1 g.
#
#   Rscript estimation/tests/data/make_gmm_andrews_reference.R
suppressMessages(library(sandwich))
d <- read.csv("estimation/tests/data/iv.csv")
n <- nrow(d)
X <- cbind(1, d$P, d$Y)
Z <- cbind(d$Y, d$W1, d$W2, 1)
Q <- d$Q
gmmb <- function(W) solve(t(X) %*% Z %*% W %*% t(Z) %*% X, t(X) %*% Z %*% W %*% t(Z) %*% Q)
b1 <- gmmb(solve(crossprod(Z) / n))
u <- Z * as.numeric(Q - X %*% b1)
kernelName <- c(bart = "Bartlett", parz = "Parzen", quadspec = "Quadratic Spectral")
andrewsC <- c(bart = 1.144714242553332, parz = 2.661354429095762, quadspec = 1.322120058385883)
firstOrder <- c(bart = TRUE, parz = FALSE, quadspec = FALSE)
andrews <- function(r, kern) {
  a1 <- 0; a2 <- 0; dd <- 0
  for (i in seq_len(ncol(r))) {
    fit <- ar.ols(r[, i], order.max = 1, aic = FALSE, demean = FALSE, intercept = FALSE)
    rho <- fit$ar[1]; s4 <- fit$var.pred^2
    a1 <- a1 + 4 * rho^2 * s4 / ((1 - rho)^6 * (1 + rho)^2)
    a2 <- a2 + 4 * rho^2 * s4 / (1 - rho)^8
    dd <- dd + s4 / (1 - rho)^4
  }
  alpha <- if (firstOrder[[kern]]) a1 / dd else a2 / dd
  andrewsC[[kern]] * (alpha * nrow(r))^(if (firstOrder[[kern]]) 1 / 3 else 1 / 5)
}
lines <- c("' The two-step GMM with Andrews' bandwidth of make_gmm_andrews_reference.R",
           "' (written by it).")
for (kern in names(kernelName)) {
  bw <- andrews(u, kern)
  w <- kweights(0:(n - 1) / bw, kernelName[[kern]])
  S <- crossprod(u) / n
  for (j in 1:(n - 1)) {
    if (w[j + 1] == 0) next
    G <- crossprod(u[(j + 1):n, , drop = FALSE], u[1:(n - j), , drop = FALSE]) / n
    S <- S + w[j + 1] * (G + t(G))
  }
  b2 <- gmmb(solve(S))
  lines <- c(lines, sprintf("scalar ref_%s_bw = %.15g", kern, bw),
             sprintf("scalar ref_%s_coef%d = %.15g", kern, 1:3, b2))
}
writeLines(lines, "estimation/tests/programs/_gmm_andrews_reference.prg")
