#!/usr/bin/env Rscript
# Writes ../_logl_garch_reference.prg: the first 501 daily DAX closes of
# EuStockMarkets (R's datasets package) as 500 percentage log returns r,
# and the maximum of the GARCH(1,1) normal likelihood
#   e_t = r_t - m,  h_t = w + a e_{t-1}^2 + b h_{t-1},
#   l_t = -log(2 pi)/2 - log(h_t)/2 - e_t^2 / (2 h_t),  t = 2 .. 500,
# with e_1 = 0 and h_1 the returns' variance about their mean (divisor n),
# from base R alone: optim's BFGS from (mean, 0.1 var, 0.1, 0.8), then
# Newton steps on central-difference derivatives of the summed likelihood
# (steps 1e-4, then 1e-5 of the coefficients)
# until the gradient is at its rounding; Nelder-Mead from that point must
# not find a higher value (ref_garch_*: m, w, a, b and the log likelihood).
# Run from this folder: Rscript make_logl_garch_reference.R
close <- as.numeric(EuStockMarkets[1:501, "DAX"])
r <- 100 * diff(log(close))
n <- length(r)
h1 <- mean((r - mean(r))^2)
ll <- function(p) {
  e <- r - p[1]
  h <- numeric(n)
  h[1] <- h1
  ep <- c(0, 0, e[2:(n - 1)])  # e_{t-1}, with e_1 = 0
  for (t in 2:n) h[t] <- p[2] + p[3] * ep[t]^2 + p[4] * h[t - 1]
  if (any(!is.finite(h[2:n])) || any(h[2:n] <= 0)) return(-Inf)
  tt <- 2:n
  sum(-0.5 * log(2 * pi) - 0.5 * log(h[tt]) - 0.5 * e[tt]^2 / h[tt])
}
fit <- optim(c(mean(r), 0.1 * h1, 0.1, 0.8), function(p) -ll(p), method = "BFGS",
             control = list(reltol = 1e-14, maxit = 10000))
source("newton_polish.R")
p <- polish(fit$par, ll)
s <- function(name, v) sprintf("scalar %s = %.17g", name, v)
out <- c("' The first 500 DAX percentage log returns of EuStockMarkets and the",
         "' maximum of a GARCH(1,1) likelihood, written by",
         "' data/make_logl_garch_reference.R (base R): see the script.",
         sprintf("wfcreate u %d", n),
         sprintf("vector(%d) v_r", n),
         sprintf("v_r.fill %s", paste(format(r, digits = 17, trim = TRUE), collapse = ", ")),
         "mtos(v_r, r)", "delete v_r",
         s("ref_garch_h1", h1),
         s("ref_garch_m", p[1]), s("ref_garch_w", p[2]), s("ref_garch_a", p[3]), s("ref_garch_b", p[4]),
         s("ref_garch_ll", ll(p)))
writeLines(out, "../_logl_garch_reference.prg")
