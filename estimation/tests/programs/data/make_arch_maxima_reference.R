#!/usr/bin/env Rscript
# Writes ../_arch_maxima_reference.prg: the 1859 daily DAX percentage log
# returns r = 100 diff(log(DAX)) of EuStockMarkets (R's datasets package)
# and the maxima of the likelihoods the ARCH command maximises for the mean
# r = mu + e, written out here from their published forms with the ARCH
# command's conventions:
#   - the presample variance is the backcast
#       pre = 0.7^n s2 + 0.3 sum_{t=1..n} 0.7^(t-1) e_t^2,  s2 = sum e_t^2 / n
#     (at the present mu), which stands for e_0^2 and h_0;
#   - GARCH(1,1): h_t = w + a e_{t-1}^2 + b h_{t-1};
#     TARCH: h_t = w + a e_{t-1}^2 + g e_{t-1}^2 [e_{t-1} < 0] + b h_{t-1}
#     (the presample term has no threshold part);
#   - the normal density, or Student's t with nu degrees of freedom scaled
#     to variance h.
# Each is maximised by optim's BFGS and then polished to the maximum by
# Newton steps (newton_polish.R), until the gradient is at its rounding;
# Nelder-Mead from that point must not find a higher value.
# (EGARCH and the generalised error distribution are not among them: |z|,
# and |z|^r with r below 2, have no second derivative where mu passes a
# return, so that the likelihood's maximum in mu is no smooth one: EGARCH's
# on these data has two pieces beside it with maxima 1.5e-7 apart.)
# ref_<case>_c<i>: mu, the variance coefficients in the equation's order
# (w, a, [g,] b) and the distribution's parameter; ref_<case>_ll.
# Run from this folder: Rscript make_arch_maxima_reference.R (base R).
r <- 100 * diff(log(as.numeric(EuStockMarkets[, "DAX"])))
n <- length(r)

backcast <- function(e) {
  s2 <- sum(e^2) / n
  0.7^n * s2 + 0.3 * sum(0.7^(0:(n - 1)) * e^2)
}

logdensity <- function(dist, par, e, h) {
  switch(dist,
    n = -0.5 * log(2 * pi) - 0.5 * log(h) - 0.5 * e^2 / h,
    t = lgamma((par + 1) / 2) - lgamma(par / 2) - 0.5 * log(pi * (par - 2)) - 0.5 * log(h) -
      (par + 1) / 2 * log(1 + e^2 / (h * (par - 2))))
}

# The variances of the model at the coefficients v (w, a, [g,] b).
variances <- function(model, v, e) {
  pre <- backcast(e)
  h <- numeric(n)
  tarch <- model == "tarch"
  b <- if (tarch) v[4] else v[3]
  h[1] <- v[1] + v[2] * pre + b * pre
  for (t in 2:n) {
    e2 <- e[t - 1]^2
    h[t] <- v[1] + v[2] * e2 + b * h[t - 1]
    if (tarch && e[t - 1] < 0) h[t] <- h[t] + v[3] * e2
  }
  h
}

likelihood <- function(model, dist) {
  nv <- if (model == "garch") 3 else 4
  function(p) {
    e <- r - p[1]
    h <- variances(model, p[2:(1 + nv)], e)
    if (any(!is.finite(h)) || any(h <= 0)) return(-Inf)
    par <- if (dist == "n") NA else p[2 + nv]
    if (dist == "t" && !(par > 2)) return(-Inf)
    sum(logdensity(dist, par, e, h))
  }
}

source("newton_polish.R")

cases <- list(
  list(name = "garch", model = "garch", dist = "n", start = c(0.05, 0.02, 0.07, 0.9)),
  list(name = "garcht", model = "garch", dist = "t", start = c(0.05, 0.02, 0.07, 0.9, 8)),
  list(name = "tarch", model = "tarch", dist = "n", start = c(0.05, 0.02, 0.05, 0.05, 0.9)))

s <- function(name, v) sprintf("scalar %s = %.17g", name, v)
out <- c("' The 1859 DAX percentage log returns of EuStockMarkets and the maxima of",
         "' ARCH likelihoods, written by data/make_arch_maxima_reference.R (base R):",
         "' see the script.",
         sprintf("wfcreate(page=dax) u %d", n),
         sprintf("vector(%d) v_r", n))
for (at in seq(1, n, by = 200)) {
  to <- min(at + 199, n)
  out <- c(out, sprintf("v_r.fill(o=%d) %s", at, paste(sprintf("%.17g", r[at:to]), collapse = ", ")))
}
out <- c(out, "mtos(v_r, r)", "delete v_r")
for (cs in cases) {
  ll <- likelihood(cs$model, cs$dist)
  fit <- optim(cs$start, function(p) -ll(p), method = "BFGS", control = list(reltol = 1e-14, maxit = 10000))
  p <- polish(fit$par, ll)
  out <- c(out, vapply(seq_along(p), function(i) s(sprintf("ref_%s_c%d", cs$name, i), p[i]), ""),
           s(sprintf("ref_%s_ll", cs$name), ll(p)))
}
writeLines(out, "../_arch_maxima_reference.prg")
