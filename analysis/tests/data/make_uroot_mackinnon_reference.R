# Writes analysis/tests/programs/_uroot_mackinnon_reference.prg: the data and
# the numbers of uroot_mackinnon.prg, computed here independently of the
# program. The data are R's AirPassengers (monthly, 1949-1960) and urca's
# denmark (quarterly, 1974Q1-1987Q3; Johansen and Juselius 1990).
#
# adf: the augmented Dickey-Fuller regression of d(log ap) on its lagged
#   level, a constant, a trend and two lagged differences, by lm(); df: the
#   same with a constant and no lagged difference. eg: the Engle-Granger test
#   of lrm on lry with a constant: the t-statistic of the first-order
#   regression (one lagged difference, no constant) of the levels
#   regression's residuals.
# Their p-values and critical values are MacKinnon's (1996) response
# surfaces evaluated by his own routines, as urca ships them, at T the
# observations of the test regression.
#
#   Rscript analysis/tests/data/make_uroot_mackinnon_reference.R
library(urca)
urcval <- get(".urcval", asNamespace("urca"))
out <- "analysis/tests/programs/_uroot_mackinnon_reference.prg"
lines <- c("' The data and reference numbers of uroot_mackinnon.prg, written by",
           "' analysis/tests/data/make_uroot_mackinnon_reference.R.")
num <- function(name, v) sprintf("scalar %s = %.15g", name, v)
fill <- function(name, v) {
  chunks <- split(sprintf("%.10g", v), ceiling(seq_along(v) / 12))
  c(sprintf("series %s = na", name),
    sprintf("%s.fill %s", name, paste(sapply(chunks, paste, collapse = ", "), collapse = ", ")))
}

y <- log(as.numeric(AirPassengers))
adf <- function(y, lags, trend) {
  n <- length(y)
  dy <- diff(y)
  rows <- (lags + 1):(n - 1)
  X <- cbind(level = y[rows], const = 1)
  if (trend) X <- cbind(X, trend = rows)
  for (j in seq_len(lags)) X <- cbind(X, dy[rows - j])
  fit <- lm(dy[rows] ~ X - 1)
  list(t = coef(summary(fit))[1, 3], n = length(rows))
}
a <- adf(y, 2, TRUE)
d <- adf(y, 0, FALSE)
lines <- c(lines, "wfcreate(page=air) m 1949m01 1960m12", fill("ap", as.numeric(AirPassengers)),
           num("ref_adf_t", a$t), num("ref_adf_n", a$n),
           num("ref_adf_p", urcval(a$t, a$n, 1, 1, 3, 2)))
cv <- sapply(c(0.01, 0.05, 0.10), function(p) urcval(p, a$n, 1, 1, 3, 1))
for (i in 1:3) lines <- c(lines, num(sprintf("ref_adf_cv%d", i), cv[i]))
lines <- c(lines, num("ref_df_t", d$t), num("ref_df_n", d$n), num("ref_df_p", urcval(d$t, d$n, 1, 1, 2, 2)))
cv <- sapply(c(0.01, 0.05, 0.10), function(p) urcval(p, d$n, 1, 1, 2, 1))
for (i in 1:3) lines <- c(lines, num(sprintf("ref_df_cv%d", i), cv[i]))

data(denmark)
e <- resid(lm(LRM ~ LRY, data = denmark))
de <- diff(e)
rows <- 2:(length(e) - 1)
fit <- lm(de[rows] ~ e[rows] + de[rows - 1] - 1)
tau <- coef(summary(fit))[1, 3]
lines <- c(lines, "pagecreate(page=den) q 1974q1 1987q3", fill("lrm", denmark$LRM), fill("lry", denmark$LRY),
           num("ref_eg_tau", tau), num("ref_eg_n", length(rows)),
           num("ref_eg_p", urcval(tau, length(rows), 2, 1, 2, 2)))
writeLines(lines, out)
