#!/usr/bin/env Rscript
# Writes ../_logl_reference.prg: simulated data (60 observations, seed 4713)
# and maximum-likelihood references for the likelihood-object programs,
# from R 4.2 with maxLik and numDeriv (Debian r-cran-maxlik, r-cran-numderiv).
#
#   normal regression  y = b1 + b2 x + e, e ~ N(0, v): closed form (lm
#                      coefficients, v = SSR/n, logL), maxLik "BHHH" (outer
#                      product standard errors), "NR" and "BFGS" estimates;
#                      standard errors from the inverse of minus the
#                      numDeriv Hessian at the estimates; the numDeriv
#                      Jacobian of the contributions for CHECKDERIVS and
#                      MAKEGRADS;
#   probit             d = 1(a1 + a2 x + u > 0): glm binomial probit
#                      coefficients, maxLik "NR" and the numDeriv Hessian's
#                      standard errors, BHHH standard errors;
#   Poisson            n ~ Poisson(exp(g1 + g2 x)): glm poisson coefficients
#                      and standard errors (canonical link: the information
#                      is the Hessian).
# Run from this folder: Rscript make_logl_reference.R
suppressPackageStartupMessages({
  library(maxLik)
  library(numDeriv)
})

set.seed(4713)
n <- 60
x <- round(rnorm(n), 4)
y <- round(1 + 0.5 * x + rnorm(n, sd = 1.5), 4)
dd <- as.numeric(0.3 + 0.8 * x + rnorm(n) > 0)
cnt <- rpois(n, exp(0.2 + 0.4 * x))

ctl <- list(tol = -1, reltol = 1e-15, gradtol = 1e-12, iterlim = 2000)
out <- c("' Likelihood-object references, written by data/make_logl_reference.R",
         "' (R with maxLik and numDeriv): see the script for what each scalar is.",
         sprintf("wfcreate u %d", n))
fill <- function(name, v) {
  c(sprintf("vector(%d) v_%s", length(v), name),
    sprintf("v_%s.fill %s", name, paste(format(v, digits = 17, trim = TRUE), collapse = ", ")),
    sprintf("mtos(v_%s, %s)", name, name),
    sprintf("delete v_%s", name))
}
out <- c(out, fill("x", x), fill("y", y), fill("dd", dd), fill("cnt", cnt))
s <- function(name, v) sprintf("scalar %s = %.17g", name, v)

# Normal regression.
lnorm <- function(p) log(dnorm((y - p[1] - p[2] * x) / sqrt(p[3]))) - log(p[3]) / 2
fit <- lm(y ~ x)
v <- sum(resid(fit)^2) / n
out <- c(out, s("ref_ols_b1", coef(fit)[1]), s("ref_ols_b2", coef(fit)[2]), s("ref_ols_v", v),
         s("ref_ols_ll", -n / 2 * (log(2 * pi) + log(v) + 1)))
start <- c(0, 0, 1)
for (m in c("BHHH", "NR", "BFGS")) {
  r <- maxLik(lnorm, start = start, method = m, control = ctl)
  tag <- tolower(m)
  for (i in 1:3) out <- c(out, s(sprintf("ref_norm_%s_b%d", tag, i), coef(r)[i]))
  out <- c(out, s(sprintf("ref_norm_%s_ll", tag), r$maximum))
}
theta <- c(coef(fit), v)
g <- jacobian(lnorm, theta)
opg <- crossprod(g)
vopg <- solve(opg)
h <- hessian(function(p) sum(lnorm(p)), theta)
vh <- solve(-h)
for (i in 1:3) {
  out <- c(out, s(sprintf("ref_norm_opg_se%d", i), sqrt(vopg[i, i])),
           s(sprintf("ref_norm_hess_se%d", i), sqrt(vh[i, i])))
}
out <- c(out, s("ref_norm_opg_cov12", vopg[1, 2]))
# CHECKDERIVS at the start values (0, 0, 1): the numeric derivatives' mean,
# maximum and minimum over the sample, and the gradients of observations 1
# and 60 at the estimates.
g0 <- jacobian(lnorm, start)
for (i in 1:3) {
  out <- c(out, s(sprintf("ref_norm_d0_mean%d", i), mean(g0[, i])),
           s(sprintf("ref_norm_d0_max%d", i), max(g0[, i])),
           s(sprintf("ref_norm_d0_min%d", i), min(g0[, i])),
           s(sprintf("ref_norm_g1_%d", i), g[1, i]), s(sprintf("ref_norm_g60_%d", i), g[n, i]))
}

# Probit.
lprobit <- function(p) {
  z <- p[1] + p[2] * x
  dd * pnorm(z, log.p = TRUE) + (1 - dd) * pnorm(-z, log.p = TRUE)
}
pg <- glm(dd ~ x, family = binomial(link = "probit"))
rp <- maxLik(lprobit, start = c(0, 0), method = "NR", control = ctl)
hp <- hessian(function(p) sum(lprobit(p)), coef(rp))
vp <- solve(-hp)
gp <- jacobian(lprobit, coef(rp))
vpo <- solve(crossprod(gp))
for (i in 1:2) {
  out <- c(out, s(sprintf("ref_probit_glm_b%d", i), coef(pg)[i]),
           s(sprintf("ref_probit_nr_b%d", i), coef(rp)[i]),
           s(sprintf("ref_probit_hess_se%d", i), sqrt(vp[i, i])),
           s(sprintf("ref_probit_opg_se%d", i), sqrt(vpo[i, i])))
}
out <- c(out, s("ref_probit_ll", rp$maximum), s("ref_probit_glm_ll", as.numeric(logLik(pg))))

# Poisson.
pp <- glm(cnt ~ x, family = poisson)
sp <- sqrt(diag(vcov(pp)))
for (i in 1:2) {
  out <- c(out, s(sprintf("ref_pois_b%d", i), coef(pp)[i]), s(sprintf("ref_pois_se%d", i), sp[i]))
}
out <- c(out, s("ref_pois_ll", as.numeric(logLik(pp))))

writeLines(out, "../_logl_reference.prg")
