# Writes ls_small.csv (the data) and ls_small_reference.csv (the least-squares
# results of Y on a constant, X1 and X2) from R's lm. Run from this folder:
#   Rscript make_ls_reference.R
# The information criteria are R's AIC and BIC per observation, less the
# term R counts for the residual variance, so that they count the k
# regression coefficients only: AIC = -2 logL / n + 2 k / n.
set.seed(20261219)
n <- 25
x1 <- round(rnorm(n, 10, 3), 3)
x2 <- round(runif(n, -5, 5), 3)
y <- round(2.5 + 0.8 * x1 - 1.3 * x2 + rnorm(n, 0, 1.5), 3)
write.csv(data.frame(Y = y, X1 = x1, X2 = x2), "ls_small.csv", row.names = FALSE)

fit <- lm(y ~ x1 + x2)
s <- summary(fit)
k <- length(coef(fit))
e <- residuals(fit)
ll <- as.numeric(logLik(fit))
f <- s$fstatistic
rows <- list(
  c("coef", 1, coef(fit)[1]), c("coef", 2, coef(fit)[2]), c("coef", 3, coef(fit)[3]),
  c("se", 1, s$coefficients[1, 2]), c("se", 2, s$coefficients[2, 2]), c("se", 3, s$coefficients[3, 2]),
  c("stat", 0, s$r.squared),
  c("stat", 1, mean(y)),
  c("stat", 2, s$adj.r.squared),
  c("stat", 3, sd(y)),
  c("stat", 4, s$sigma),
  c("stat", 5, (AIC(fit) - 2) / n),
  c("stat", 6, sum(e^2)),
  c("stat", 7, (BIC(fit) - log(n)) / n),
  c("stat", 8, ll),
  c("stat", 9, -2 * ll / n + 2 * k * log(log(n)) / n),
  c("stat", 10, f[1]),
  c("stat", 11, sum(diff(e)^2) / sum(e^2)),
  c("stat", 12, pf(f[1], f[2], f[3], lower.tail = FALSE)),
  c("stat", 15, k),
  c("stat", 16, n))
out <- do.call(rbind, lapply(rows, function(r) data.frame(kind = r[1], key = r[2],
  value = sprintf("%.17g", as.numeric(r[3])))))
write.csv(out, "ls_small_reference.csv", row.names = FALSE, quote = FALSE)

# The same data and results for the program suite: _ls_small.prg makes the
# page and the series and holds each reference value in a scalar.
p <- c("' The least-squares fixture of make_ls_reference.R (written by it): the",
       "' data of ls_small.csv as series, and R's results as scalars.",
       "wfcreate u 25")
for (v in c("Y", "X1", "X2")) {
  vals <- get(tolower(v))
  p <- c(p, sprintf("vector(25) v_%s", tolower(v)),
         sprintf("v_%s.fill %s", tolower(v), paste(sprintf("%.10g", vals), collapse = ", ")),
         sprintf("mtos(v_%s, %s)", tolower(v), tolower(v)))
}
for (i in seq_len(nrow(out))) {
  p <- c(p, sprintf("scalar ref_%s%s = %s", out$kind[i], out$key[i], out$value[i]))
}
writeLines(p, "../programs/_ls_small.prg")
