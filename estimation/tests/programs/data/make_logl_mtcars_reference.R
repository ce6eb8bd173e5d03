#!/usr/bin/env Rscript
# Writes ../_logl_mtcars_reference.prg: mtcars' mpg, wt and hp (R's datasets
# package) and the maxima of two likelihoods of mpg on wt and hp, from base
# R alone (R 4.2, no packages beyond the base ones):
#
#   normal regression  mpg = b1 + b2 wt + b3 hp + e, e ~ N(0, v): the closed
#                      form (lm coefficients, v = SSR/n, the log likelihood)
#                      and, as a second method, optim's BFGS from the OLS
#                      coefficients with v = 1 (ref_norm_*);
#   Box-Cox            (mpg^l - 1)/l = b1 + b2 wt + b3 hp + e, e ~ N(0, v),
#                      with the Jacobian (l - 1) sum(log mpg): the profile
#                      likelihood in l maximised by optimize (for each l the
#                      OLS coefficients and v = SSR/n are the maximum), then
#                      Newton steps on the profile's numeric derivative to
#                      the rounding level (ref_bc_*); optim's BFGS on all five
#                      coefficients from the profile maximum as a check.
#
# Also the OLS start the programs use (ref_ols_*) and the log likelihoods
# at the troublesome starts, for the messages.
# Run from this folder: Rscript make_logl_mtcars_reference.R
n <- nrow(mtcars)
y <- mtcars$mpg
wt <- mtcars$wt
hp <- mtcars$hp
s <- function(name, v) sprintf("scalar %s = %.17g", name, v)
fill <- function(name, v) {
  c(sprintf("vector(%d) v_%s", length(v), name),
    sprintf("v_%s.fill %s", name, paste(format(v, digits = 17, trim = TRUE), collapse = ", ")),
    sprintf("mtos(v_%s, %s)", name, name),
    sprintf("delete v_%s", name))
}
out <- c("' mtcars' mpg, wt and hp and the maxima of the normal regression and the",
         "' Box-Cox regression of mpg on wt and hp, written by",
         "' data/make_logl_mtcars_reference.R (base R): see the script.",
         sprintf("wfcreate u %d", n))
out <- c(out, fill("mpg", y), fill("wt", wt), fill("hp", hp))

# Normal regression.
fit <- lm(y ~ wt + hp)
b <- coef(fit)
v <- sum(resid(fit)^2) / n
ll <- -n / 2 * (log(2 * pi) + log(v) + 1)
out <- c(out, s("ref_ols_b1", b[1]), s("ref_ols_b2", b[2]), s("ref_ols_b3", b[3]), s("ref_ols_v", v))
out <- c(out, s("ref_norm_ll", ll))
nll <- function(p) {
  e <- y - p[1] - p[2] * wt - p[3] * hp
  -sum(-0.5 * log(2 * pi) - 0.5 * log(p[4]) - 0.5 * e^2 / p[4])
}
bf <- optim(c(b, 1), nll, method = "BFGS", control = list(reltol = 1e-15, maxit = 10000, parscale = c(1, 1, 0.01, 1)))
stopifnot(abs(-bf$value - ll) < 1e-8 * abs(ll), abs(bf$par[4] - v) < 1e-5 * v)
out <- c(out, s("ref_norm_bfgs_ll", -bf$value))

# Box-Cox.
jac <- sum(log(y))
profile <- function(l) {
  t <- if (abs(l) < 1e-12) log(y) else (y^l - 1) / l
  f <- lm(t ~ wt + hp)
  vv <- sum(resid(f)^2) / n
  list(ll = -n / 2 * (log(2 * pi) + log(vv) + 1) + (l - 1) * jac, b = coef(f), v = vv)
}
opt <- optimize(function(l) profile(l)$ll, c(-3, 3), maximum = TRUE, tol = 1e-12)
l <- opt$maximum
for (i in 1:5) {
  h <- 1e-4
  d1 <- (profile(l + h)$ll - profile(l - h)$ll) / (2 * h)
  d2 <- (profile(l + h)$ll - 2 * profile(l)$ll + profile(l - h)$ll) / h^2
  l <- l - d1 / d2
}
p <- profile(l)
bcll <- function(q) {
  t <- (y^q[5] - 1) / q[5]
  e <- t - q[1] - q[2] * wt - q[3] * hp
  -sum(-0.5 * log(2 * pi) - 0.5 * log(q[4]) - 0.5 * e^2 / q[4] + (q[5] - 1) * log(y))
}
chk <- optim(c(p$b, p$v, l), bcll, method = "BFGS",
             control = list(reltol = 1e-16, maxit = 10000, parscale = c(1, 0.1, 0.001, 0.01, 0.1)))
stopifnot(-chk$value <= p$ll + 1e-9, abs(chk$par[5] - l) < 1e-4)
out <- c(out, s("ref_bc_b1", p$b[1]), s("ref_bc_b2", p$b[2]), s("ref_bc_b3", p$b[3]), s("ref_bc_v", p$v),
         s("ref_bc_lambda", l), s("ref_bc_ll", p$ll))
writeLines(out, "../_logl_mtcars_reference.prg")
