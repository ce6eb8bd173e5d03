#!/usr/bin/env Rscript
# Writes ../_logl_hessian_reference.prg: the standard errors of four
# ill-conditioned likelihoods at their maxima, from minus the inverse of
# their Hessians, with base R alone (R 4.2, no packages beyond the base ones):
#
#   logit    am = 1(b1 + b2 wt + b3 hp + u > 0), u logistic, on mtcars: the
#            maximum by Newton steps on the closed-form gradient and Hessian
#            -X'diag(p(1-p))X from glm's estimates (ref_lgt_*);
#   probit   the same with u normal: the observed (not glm's expected)
#            Hessian in closed form, -sum l(l + q z) x x' with q = 2 am - 1
#            and l = dnorm(q z)/pnorm(q z) (ref_prb_*);
#   Box-Cox  (mpg^l - 1)/l = b1 + b2 wt + b3 hp + e, e ~ N(0, v), with the
#            Jacobian (l - 1) sum(log mpg): the Hessian in closed form, the
#            maximum by Newton steps on it from the profile-likelihood
#            maximum (ref_bc_*);
#   GARCH    the GARCH(1,1) of make_logl_garch_reference.R at its maximum
#            there: the Hessian by Richardson extrapolation of central second
#            differences (steps 2e-2 of each coefficient halved three times,
#            written out below; more levels only add rounding), checked
#            against the same from steps 3e-2 to 1e-7
#            (ref_gh_*).
#
# Each closed-form Hessian is checked against the Richardson one. The
# standard errors are the square roots of the diagonal of the inverse of
# minus the Hessian; check_logl_hessian_statsmodels.py compares the logit's
# and the probit's with statsmodels' Logit and Probit at the same maximum.
# Run from this folder: Rscript make_logl_hessian_reference.R
s <- function(name, v) sprintf("scalar %s = %.17g", name, v)
fill <- function(name, v) {
  c(sprintf("vector(%d) v_%s", length(v), name),
    sprintf("v_%s.fill %s", name, paste(format(v, digits = 17, trim = TRUE), collapse = ", ")),
    sprintf("mtos(v_%s, %s)", name, name),
    sprintf("delete v_%s", name))
}

# The Hessian of f at p by Richardson extrapolation: central second
# differences at steps h, h/2, ..., h/2^(r-1), each level's error even in
# the step, extrapolated to the limit.
richardson_hessian <- function(f, p, rel, r = 4) {
  k <- length(p)
  f0 <- f(p)
  h0 <- rel * abs(p)
  H <- matrix(0, k, k)
  for (a in 1:k) for (b in 1:a) {
    d <- numeric(r)
    for (m in 1:r) {
      ha <- h0[a] / 2^(m - 1)
      hb <- h0[b] / 2^(m - 1)
      ea <- replace(numeric(k), a, ha)
      eb <- replace(numeric(k), b, hb)
      d[m] <- if (a == b) (f(p + ea) - 2 * f0 + f(p - ea)) / ha^2 else
        (f(p + ea + eb) - f(p + ea - eb) - f(p - ea + eb) + f(p - ea - eb)) / (4 * ha * hb)
    }
    for (j in 1:(r - 1)) {
      d <- (4^j * d[2:length(d)] - d[1:(length(d) - 1)]) / (4^j - 1)
    }
    H[a, b] <- d[1]
    H[b, a] <- d[1]
  }
  H
}
se_of <- function(H) sqrt(diag(solve(-H)))
# The largest difference of two Hessians in units of their diagonals.
apart <- function(A, H) { d <- sqrt(abs(diag(H))); max(abs(A - H) / outer(d, d)) }

y <- mtcars$mpg
am <- mtcars$am
wt <- mtcars$wt
hp <- mtcars$hp
X <- cbind(1, wt, hp)
n <- nrow(X)
out <- c("' mtcars' am, mpg, wt and hp and the standard errors of a logit, a probit",
         "' and a Box-Cox regression at their maxima, then the GARCH(1,1) of",
         "' _logl_garch_reference's returns, written by",
         "' data/make_logl_hessian_reference.R (base R): see the script.",
         sprintf("wfcreate u %d", n))
out <- c(out, fill("am", am), fill("mpg", y), fill("wt", wt), fill("hp", hp))

newton <- function(b, grad, hess, steps = 30) {
  for (i in 1:steps) b <- b - solve(hess(b), grad(b))
  b
}

# Logit.
lgt_ll <- function(b) { z <- X %*% b; sum(am * z - log1p(exp(z))) }
lgt_g <- function(b) { p <- plogis(X %*% b); drop(crossprod(X, am - p)) }
lgt_h <- function(b) { p <- drop(plogis(X %*% b)); -crossprod(X, X * (p * (1 - p))) }
b <- newton(coef(glm(am ~ wt + hp, family = binomial, control = list(epsilon = 1e-15, maxit = 100))),
            lgt_g, lgt_h)
stopifnot(max(abs(lgt_g(b))) < 1e-9)
H <- lgt_h(b)
stopifnot(apart(richardson_hessian(lgt_ll, b, 2e-2), H) < 1e-8)
se <- se_of(H)
for (i in 1:3) out <- c(out, s(sprintf("ref_lgt_b%d", i), b[i]), s(sprintf("ref_lgt_se%d", i), se[i]))
out <- c(out, s("ref_lgt_ll", lgt_ll(b)))

# Probit, observed Hessian.
q <- 2 * am - 1
prb_ll <- function(b) sum(pnorm(q * (X %*% b), log.p = TRUE))
lam <- function(b) { z <- q * drop(X %*% b); exp(dnorm(z, log = TRUE) - pnorm(z, log.p = TRUE)) }
prb_g <- function(b) drop(crossprod(X, q * lam(b)))
prb_h <- function(b) { l <- lam(b); z <- q * drop(X %*% b); -crossprod(X, X * (l * (l + z))) }
b <- newton(coef(glm(am ~ wt + hp, family = binomial(link = "probit"),
                     control = list(epsilon = 1e-15, maxit = 100))), prb_g, prb_h)
stopifnot(max(abs(prb_g(b))) < 1e-9)
H <- prb_h(b)
stopifnot(apart(richardson_hessian(prb_ll, b, 2e-2), H) < 1e-8)
se <- se_of(H)
for (i in 1:3) out <- c(out, s(sprintf("ref_prb_b%d", i), b[i]), s(sprintf("ref_prb_se%d", i), se[i]))
out <- c(out, s("ref_prb_ll", prb_ll(b)))

# Box-Cox: p = (b1, b2, b3, v, l).
L <- log(y)
tr <- function(l) (y^l - 1) / l
tr1 <- function(l) y^l * L / l - (y^l - 1) / l^2
tr2 <- function(l) y^l * L^2 / l - 2 * y^l * L / l^2 + 2 * (y^l - 1) / l^3
bc_ll <- function(p) {
  e <- tr(p[5]) - X %*% p[1:3]
  sum(-0.5 * log(2 * pi) - 0.5 * log(p[4]) - 0.5 * e^2 / p[4] + (p[5] - 1) * L)
}
bc_g <- function(p) {
  v <- p[4]
  e <- drop(tr(p[5]) - X %*% p[1:3])
  c(drop(crossprod(X, e)) / v, sum(-1 / (2 * v) + e^2 / (2 * v^2)), sum(-e * tr1(p[5]) / v + L))
}
bc_h <- function(p) {
  v <- p[4]
  e <- drop(tr(p[5]) - X %*% p[1:3])
  t1 <- tr1(p[5])
  t2 <- tr2(p[5])
  H <- matrix(0, 5, 5)
  H[1:3, 1:3] <- -crossprod(X) / v
  H[1:3, 4] <- -drop(crossprod(X, e)) / v^2
  H[1:3, 5] <- drop(crossprod(X, t1)) / v
  H[4, 4] <- sum(1 / (2 * v^2) - e^2 / v^3)
  H[4, 5] <- sum(e * t1) / v^2
  H[5, 5] <- -sum(t1^2 + e * t2) / v
  H[lower.tri(H)] <- t(H)[lower.tri(H)]
  H
}
prof <- function(l) {
  f <- lm(tr(l) ~ wt + hp)
  c(coef(f), sum(resid(f)^2) / n)
}
l0 <- optimize(function(l) bc_ll(c(prof(l), l)), c(-3, 3), maximum = TRUE, tol = 1e-12)$maximum
p <- newton(c(prof(l0), l0), bc_g, bc_h)
stopifnot(max(abs(bc_g(p) * pmax(abs(p), 1))) < 1e-8)
H <- bc_h(p)
stopifnot(apart(richardson_hessian(bc_ll, p, 2e-2), H) < 1e-8)
se <- se_of(H)
for (i in 1:5) out <- c(out, s(sprintf("ref_bc_p%d", i), p[i]), s(sprintf("ref_bc_se%d", i), se[i]))
out <- c(out, s("ref_bc_ll", bc_ll(p)))

# GARCH(1,1) at the maximum of make_logl_garch_reference.R (read back from
# its output, so both programs use the same point).
gref <- readLines("../_logl_garch_reference.prg")
gval <- function(name) {
  line <- grep(sprintf("^scalar %s = ", name), gref, value = TRUE)
  as.numeric(sub(".* = ", "", line))
}
rline <- grep("^v_r.fill ", gref, value = TRUE)
r <- as.numeric(strsplit(sub("^v_r.fill ", "", rline), ", ")[[1]])
h1 <- gval("ref_garch_h1")
gn <- length(r)
g_ll <- function(p) {
  e <- r - p[1]
  h <- numeric(gn)
  h[1] <- h1
  ep <- c(0, 0, e[2:(gn - 1)])
  for (t in 2:gn) h[t] <- p[2] + p[3] * ep[t]^2 + p[4] * h[t - 1]
  tt <- 2:gn
  sum(-0.5 * log(2 * pi) - 0.5 * log(h[tt]) - 0.5 * e[tt]^2 / h[tt])
}
p <- c(gval("ref_garch_m"), gval("ref_garch_w"), gval("ref_garch_a"), gval("ref_garch_b"))
H <- richardson_hessian(g_ll, p, 2e-2)
H2 <- richardson_hessian(g_ll, p, 3e-2)
stopifnot(apart(H2, H) < 1e-7)
se <- se_of(H)
stopifnot(max(abs(se_of(H2) / se - 1)) < 1e-7)
for (i in 1:4) out <- c(out, s(sprintf("ref_gh_se%d", i), se[i]))
writeLines(out, "../_logl_hessian_reference.prg")
