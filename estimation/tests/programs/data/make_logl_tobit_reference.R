#!/usr/bin/env Rscript
# Writes ../_logl_tobit_reference.prg: 80 simulated observations (seed 2913)
# of a Tobit model censored at zero, y = max(0, 1 + 2 x + 1.5 u), and the
# maximum of its likelihood in (b1, b2, sigma),
#   l_i = log(dnorm((y - b1 - b2 x) / s) / s)  where y > 0,
#   l_i = log(pnorm(-(b1 + b2 x) / s))          where y = 0,
# from base R alone: optim's BFGS from the least-squares line with s = 1,
# then Newton steps on central differences of the summed likelihood
# (steps 1e-4, then 1e-5 of the coefficients); Nelder-Mead from that point
# must not find a higher value (ref_tobit_*: b1, b2, s, the log likelihood).
# Run from this folder: Rscript make_logl_tobit_reference.R
set.seed(2913)
n <- 80
x <- round(rnorm(n), 4)
y <- round(pmax(0, 1 + 2 * x + 1.5 * rnorm(n)), 4)
pos <- y > 0
ll <- function(p) {
  m <- p[1] + p[2] * x
  if (p[3] <= 0) return(-Inf)
  sum(ifelse(pos, dnorm((y - m) / p[3], log = TRUE) - log(p[3]), pnorm(-m / p[3], log.p = TRUE)))
}
fit <- optim(c(coef(lm(y ~ x)), 1), function(p) -ll(p), method = "BFGS", control = list(reltol = 1e-14, maxit = 10000))
source("newton_polish.R")
p <- polish(fit$par, ll)
s <- function(name, v) sprintf("scalar %s = %.17g", name, v)
fill <- function(name, v) {
  c(sprintf("vector(%d) v_%s", length(v), name),
    sprintf("v_%s.fill %s", name, paste(format(v, digits = 17, trim = TRUE), collapse = ", ")),
    sprintf("mtos(v_%s, %s)", name, name),
    sprintf("delete v_%s", name))
}
out <- c("' Simulated Tobit data and the maximum of their likelihood, written by",
         "' data/make_logl_tobit_reference.R (base R): see the script.",
         sprintf("wfcreate u %d", n), fill("tx", x), fill("ty", y),
         s("ref_tobit_b1", p[1]), s("ref_tobit_b2", p[2]), s("ref_tobit_s", p[3]), s("ref_tobit_ll", ll(p)),
         s("ref_tobit_censored", sum(!pos)))
writeLines(out, "../_logl_tobit_reference.prg")
