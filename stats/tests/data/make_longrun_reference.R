# Writes longrun_data.csv (two series of 60 observations) and
# longrun_reference.csv: long-run covariances of the demeaned series by the
# sandwich package's meatHAC (Debian r-cran-sandwich), with bandwidths by
# the rules written out below and AR fits by R's ar.ols.
# Run once with: Rscript make_longrun_reference.R
#
# Conventions bridged here so that the rows read as Tamrix computes them:
# - the data are demeaned (Tamrix: the constant on, or "noc" on demeaned data
#   when prewhitening, since sandwich's VAR has no constant);
# - with prewhitening sandwich divides by all n observations, Tamrix by the
#   n - 1 the residuals cover: the rows carry sandwich's value times n / (n - 1);
# - Newey-West automatic adds 1 to the rule's bandwidth except for
#   quadratic-spectral; Andrews fits each series' AR(1) without a constant.
# Columns: case, series (1, 2 or 12), kernel word, bandwidth word, nwlag,
# prewhite lags, bandwidth, then v11, v21, v22 (one series: v11 only).
suppressMessages(library(sandwich))
set.seed(20240611)
n <- 60
e <- matrix(rnorm(2 * n), n, 2)
x <- matrix(0, n, 2)
for (t in 2:n) x[t, ] <- c(0.6, 0.3) * x[t - 1, ] + e[t, ] + c(0, 0.5) * e[t, 1]
x <- x + matrix(c(1, -2), n, 2, byrow = TRUE)
writeLines(c("x1,x2", sprintf("%.17g,%.17g", x[, 1], x[, 2])), "longrun_data.csv")

estfun.fixedscores <- function(x, ...) x$u
kernelName <- c(bart = "Bartlett", parz = "Parzen", quadspec = "Quadratic Spectral")
andrewsC <- c(bart = 1.144714242553332, parz = 2.661354429095762, quadspec = 1.322120058385883)
firstOrder <- c(bart = TRUE, parz = FALSE, quadspec = FALSE)

# The residuals the long-run sum runs over: the demeaned data, or their VAR residuals.
scores <- function(u, prewhite) {
  if (prewhite == 0) return(list(u = u, a = NULL))
  fit <- ar.ols(u, order.max = prewhite, aic = FALSE, demean = FALSE, intercept = FALSE)
  list(u = as.matrix(na.omit(as.matrix(fit$resid))), a = fit$ar)
}

andrewsBandwidth <- function(r, kern) {
  a1 <- 0; a2 <- 0; d <- 0
  for (i in seq_len(ncol(r))) {
    fit <- ar.ols(r[, i], order.max = 1, aic = FALSE, demean = FALSE, intercept = FALSE)
    rho <- fit$ar[1]; s4 <- fit$var.pred^2
    a1 <- a1 + 4 * rho^2 * s4 / ((1 - rho)^6 * (1 + rho)^2)
    a2 <- a2 + 4 * rho^2 * s4 / (1 - rho)^8
    d <- d + s4 / (1 - rho)^4
  }
  alpha <- if (firstOrder[[kern]]) a1 / d else a2 / d
  andrewsC[[kern]] * (alpha * nrow(r))^(if (firstOrder[[kern]]) 1 / 3 else 1 / 5)
}

# sigma_j = 1' Gamma_j 1 summed with |j|^q: Newey and West's rule for lag nlag.
neweyWestBandwidth <- function(r, kern, nlag) {
  m <- nrow(r); s <- rowSums(r); q <- if (firstOrder[[kern]]) 1 else 2
  sig <- sapply(0:nlag, function(j) sum(s[(1 + j):m] * s[1:(m - j)]))
  sq <- 2 * sum((1:nlag)^q * sig[-1]); s0 <- sig[1] + 2 * sum(sig[-1])
  b <- andrewsC[[kern]] * ((sq / s0)^2 * m)^(1 / (2 * q + 1))
  if (kern == "quadspec") b else b + 1
}

rows <- character()
add <- function(case, series, kern, method, nwlag, prewhite) {
  u <- sweep(x[, series, drop = FALSE], 2, colMeans(x[, series, drop = FALSE]))
  r <- scores(u, prewhite)$u
  b <- switch(method,
    fixednw = floor(4 * (n / 100)^(if (firstOrder[[kern]]) 2 / 9 else if (kern == "quadspec") 0.08 else 0.16)) +
      (kern != "quadspec"),
    andrews = andrewsBandwidth(r, kern),
    neweywest = neweyWestBandwidth(r, kern, nwlag))
  if (method == "neweywest" && kern == "bart" && length(series) == 1 && prewhite == 0) {
    # The rule written out above against the package's own, which rounds
    # the Bartlett constant to 1.1447.
    m <- lm(x[, series] ~ 1)
    own <- bwNeweyWest(m, kernel = kernelName[[kern]], prewhite = FALSE, lag = nwlag)
    stopifnot(abs((b - 1) / own - andrewsC[["bart"]] / 1.1447) < 1e-12)
  }
  w <- kweights(0:(nrow(r) - 1) / b, kernelName[[kern]])
  v <- suppressWarnings(meatHAC(structure(list(u = u), class = "fixedscores"), weights = w,
                                prewhite = prewhite, adjust = FALSE))
  if (prewhite > 0) v <- v * n / (n - prewhite)
  vals <- if (length(series) == 1) v[1, 1] else c(v[1, 1], v[2, 1], v[2, 2])
  rows <<- c(rows, paste(case, paste(series, collapse = ""), kern, method, nwlag, prewhite,
                         sprintf("%.17g", b), paste(sprintf("%.17g", vals), collapse = ","), sep = ","))
}

add("bartlett_fixed", 1:2, "bart", "fixednw", "*", 0)
add("parzen_fixed", 1:2, "parz", "fixednw", "*", 0)
add("qs_fixed", 1:2, "quadspec", "fixednw", "*", 0)
add("bartlett_andrews", 1, "bart", "andrews", "*", 0)
add("parzen_andrews", 2, "parz", "andrews", "*", 0)
add("qs_andrews_pair", 1:2, "quadspec", "andrews", "*", 0)
add("bartlett_neweywest", 1, "bart", "neweywest", 3, 0)
add("qs_neweywest", 2, "quadspec", "neweywest", 4, 0)
add("parzen_neweywest_pair", 1:2, "parz", "neweywest", 3, 0)
add("bartlett_fixed_prewhite", 1:2, "bart", "fixednw", "*", 1)
add("qs_andrews_prewhite", 1, "quadspec", "andrews", "*", 1)
add("parzen_neweywest_prewhite", 1:2, "parz", "neweywest", 3, 1)
writeLines(c("case,series,kernel,bw,nwlag,prewhite,bandwidth,v11,v21,v22", rows), "longrun_reference.csv")
