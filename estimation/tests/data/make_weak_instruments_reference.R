# Writes ../programs/_iv_weak_reference.prg: the Cragg-Donald statistic of
# the demand equation of iv.csv (Q on C, P, Y with instruments C, Y, W1, W2),
# which with one endogenous regressor is AER's "Weak instruments" F of the
# excluded instruments, and of Q on C, P, Y with instruments C, W1, W2, V
# (two endogenous regressors), in closed form and checked against a second
# route through the canonical correlations. Run from this folder:
#   Rscript make_weak_instruments_reference.R
library(AER)
d <- read.csv("iv.csv")
n <- nrow(d)
# Closed form: the exogenous regressors X1 partialled out of the
# endogenous Y and the excluded instruments Z, the smallest eigenvalue of
# S^-1/2 Y'P_Z Y S^-1/2 / K2 with S = Y'M_Z Y / (n - m).
cragg <- function(Y, X1, Z) {
  M <- diag(n) - X1 %*% solve(crossprod(X1)) %*% t(X1)
  Yp <- M %*% Y; Zp <- M %*% Z
  A <- t(Yp) %*% Zp %*% solve(crossprod(Zp)) %*% t(Zp) %*% Yp
  m <- ncol(X1) + ncol(Z)
  S <- (crossprod(Yp) - A) / (n - m)
  L <- t(chol(S))
  e <- eigen(solve(L, t(solve(L, A))), symmetric = TRUE)$values
  cd <- min(e) / ncol(Z)
  # Second route: r the smallest canonical correlation of Yp and Zp,
  # cd = (n - m) / K2 * r^2 / (1 - r^2).
  r <- min(cancor(Yp, Zp, xcenter = FALSE, ycenter = FALSE)$cor)
  stopifnot(abs(cd - (n - m) / ncol(Z) * r^2 / (1 - r^2)) < 1e-9 * cd)
  cd
}
one <- cragg(cbind(d$P), cbind(1, d$Y), cbind(d$W1, d$W2))
iv <- ivreg(Q ~ P + Y | Y + W1 + W2, data = d)
weak <- summary(iv, diagnostics = TRUE)$diagnostics["Weak instruments", "statistic"]
stopifnot(abs(one - weak) < 1e-9 * weak)
two <- cragg(cbind(d$P, d$Y), cbind(rep(1, n)), cbind(d$W1, d$W2, d$V))
out <- file("../programs/_iv_weak_reference.prg", "w")
writeLines(c("' The Cragg-Donald statistics written by make_weak_instruments_reference.R.",
             sprintf("scalar ref_cd_one = %.17g", one),
             sprintf("scalar ref_cd_two = %.17g", two)), out)
close(out)
