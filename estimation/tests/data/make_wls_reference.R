# Writes wls.csv (the data) and wls_reference.csv (weighted least squares
# and robust covariances of Y on a constant, X1 and X2) from R's lm and the
# sandwich package, and ../programs/_wls_reference.prg with the same data as
# series and each reference value as a scalar. Run from this folder:
#   Rscript make_wls_reference.R
# Each case is one row of the table of (weights, covariance) choices; the
# program suite runs the option words given beside it.
library(sandwich)
set.seed(20261220)
n <- 30
x1 <- round(rnorm(n, 10, 3), 3)
x2 <- round(runif(n, -5, 5), 3)
v <- round(runif(n, 0.5, 3), 3)          # inverse variances
e <- as.numeric(arima.sim(list(ar = 0.5), n)) / sqrt(v)
y <- round(2.5 + 0.8 * x1 - 1.3 * x2 + e, 3)
f <- sample(1:3, n, replace = TRUE)      # frequency weights
d <- data.frame(Y = y, X1 = x1, X2 = x2, V = v, F = f)
write.csv(d, "wls.csv", row.names = FALSE)

ols <- lm(Y ~ X1 + X2, d)
wavg <- v * n / sum(v)
istd <- sqrt(v)
sdef <- n / sum(istd)                    # the default scaling: mean of s * istd is 1
wls <- lm(Y ~ X1 + X2, d, weights = v)
wlsavg <- lm(Y ~ X1 + X2, d, weights = wavg)
wlsdef <- lm(Y ~ X1 + X2, d, weights = (sdef * istd)^2)
expanded <- d[rep(seq_len(n), f), ]
fw <- lm(Y ~ X1 + X2, expanded)

cases <- list(
  list(name = "white", fit = ols, vc = vcovHC(ols, type = "HC1")),
  list(name = "white0", fit = ols, vc = vcovHC(ols, type = "HC0")),
  list(name = "hac", fit = ols, vc = NeweyWest(ols, lag = 2, prewhite = FALSE, adjust = TRUE)),
  list(name = "hacpw", fit = ols, vc = NeweyWest(ols, lag = 2, prewhite = 1, adjust = TRUE)),
  list(name = "ivar", fit = wls, vc = vcov(wls)),
  list(name = "istdev", fit = wlsdef, vc = vcov(wlsdef)),
  list(name = "ivarwhite", fit = wlsavg, vc = vcovHC(wlsavg, type = "HC1")),
  list(name = "fwgt", fit = fw, vc = vcov(fw)))

out <- NULL
for (c in cases) {
  fit <- c$fit
  w <- if (is.null(weights(fit))) rep(1, nobs(fit)) else weights(fit)
  r <- residuals(fit)
  vals <- c(coef(fit), sqrt(diag(c$vc)), summary(fit)$r.squared, sum(w * r^2), summary(fit)$sigma,
            as.numeric(logLik(fit)))
  keys <- c(paste0("coef", 1:3), paste0("se", 1:3), "r2", "ssr", "se", "logl")
  out <- rbind(out, data.frame(case = c$name, key = keys, value = sprintf("%.17g", vals)))
}
# The weighted fits' unweighted statistics: the residuals of the weighted
# coefficients, unweighted.
ru <- d$Y - model.matrix(wls) %*% coef(wls)
out <- rbind(out, data.frame(case = "ivar", key = c("ussr", "ur2", "wmean", "wscale"),
  value = sprintf("%.17g", c(sum(ru^2), 1 - sum(ru^2) / sum((y - mean(y))^2), weighted.mean(y, v), NA))))
out <- rbind(out, data.frame(case = "istdev", key = "wscale", value = sprintf("%.17g", sdef)))
write.csv(out, "wls_reference.csv", row.names = FALSE, quote = FALSE)

p <- c("' The weighted least-squares fixture of make_wls_reference.R (written by",
       "' it): the data of wls.csv as series, and the reference values as scalars.",
       sprintf("wfcreate u %d", n))
for (nm in names(d)) {
  p <- c(p, sprintf("vector(%d) v_%s", n, tolower(nm)),
         sprintf("v_%s.fill %s", tolower(nm), paste(sprintf("%.10g", d[[nm]]), collapse = ", ")),
         sprintf("mtos(v_%s, %s)", tolower(nm), tolower(nm)))
}
for (i in seq_len(nrow(out))) {
  if (out$value[i] != "NA") p <- c(p, sprintf("scalar ref_%s_%s = %s", out$case[i], out$key[i], out$value[i]))
}
writeLines(p, "../programs/_wls_reference.prg")
