# Writes covariance_reference.csv: reference statistics of the dataset in
# covariance_data.csv (NAs, ties and a frequency weight), computed with base
# R and by counting pairs. Run: Rscript make_covariance_reference.R
d <- read.csv("covariance_data.csv")
out <- list()
put <- function(name, v) out[[name]] <<- v
vars <- c("x", "y", "z")
cc <- d[complete.cases(d[, vars]), ]
n <- nrow(cc)
X <- as.matrix(cc[, vars])
put("balanced_n", n)
C <- cov(X) * (n - 1) / n
R <- cor(X)
for (i in 1:3) for (j in 1:i) {
  a <- vars[i]; b <- vars[j]
  put(sprintf("cov_%s_%s", a, b), C[i, j])
  put(sprintf("cor_%s_%s", a, b), R[i, j])
  put(sprintf("sscp_%s_%s", a, b), C[i, j] * n)
  put(sprintf("ucov_%s_%s", a, b), sum(X[, i] * X[, j]) / n)
  put(sprintf("dfcov_%s_%s", a, b), cov(X)[i, j])
}
for (pr in list(c(2, 1), c(3, 1), c(3, 2))) {
  i <- pr[1]; j <- pr[2]
  t <- cor.test(X[, i], X[, j])
  put(sprintf("t_%s_%s", vars[i], vars[j]), unname(t$statistic))
  put(sprintf("p_%s_%s", vars[i], vars[j]), t$p.value)
}
p <- c(cor.test(X[, 2], X[, 1])$p.value, cor.test(X[, 3], X[, 1])$p.value, cor.test(X[, 3], X[, 2])$p.value)
b <- p.adjust(p, "bonferroni")
put("bonf_y_x", b[1]); put("bonf_z_x", b[2]); put("bonf_z_y", b[3])
put("sidak_y_x", 1 - (1 - p[1])^3); put("sidak_z_x", 1 - (1 - p[2])^3); put("sidak_z_y", 1 - (1 - p[3])^3)
# Pairwise samples.
P <- cor(d[, vars], use = "pairwise.complete.obs")
put("pw_cor_y_x", P[2, 1]); put("pw_cor_z_x", P[3, 1]); put("pw_cor_z_y", P[3, 2])
put("pw_n_y_x", sum(complete.cases(d[, c("x", "y")])))
# Spearman and Kendall (tau-b) on the balanced sample.
S <- cor(X, method = "spearman")
K <- cor(X, method = "kendall")
put("rcor_y_x", S[2, 1]); put("rcor_z_x", S[3, 1]); put("rcor_z_y", S[3, 2])
put("rcov_y_x", cov(apply(X, 2, rank))[2, 1] * (n - 1) / n)
put("taub_y_x", K[2, 1]); put("taub_z_x", K[3, 1]); put("taub_z_y", K[3, 2])
pairs <- function(a, b) {
  C <- 0; D <- 0
  for (i in 1:(length(a) - 1)) for (j in (i + 1):length(a)) {
    s <- sign(a[i] - a[j]) * sign(b[i] - b[j])
    if (s > 0) C <- C + 1
    if (s < 0) D <- D + 1
  }
  c(C, D)
}
ties <- function(a) { t <- table(a); t <- t[t > 1]; c(sum(t * (t - 1) / 2), sum(t * (t - 1) * (2 * t + 5)), sum(t * (t - 1) * (t - 2))) }
cd <- pairs(X[, 2], X[, 1])
put("C_y_x", cd[1]); put("D_y_x", cd[2])
put("taua_y_x", (cd[1] - cd[2]) / (n * (n - 1) / 2))
tx <- ties(X[, 1]); ty <- ties(X[, 2])
se <- sqrt((n * (n - 1) * (2 * n + 5) - tx[2] - ty[2]) / 18 + tx[3] * ty[3] / (9 * n * (n - 1) * (n - 2)) +
           2 * tx[1] * ty[1] / (n * (n - 1)))
S0 <- cd[1] - cd[2]
put("S_y_x", S0); put("seS_y_x", se)
z <- if (S0 > 0) (S0 - 1) / se else (S0 + 1) / se
put("probS_y_x", 2 * pnorm(-abs(z)))
# Frequency weights: the rows repeated by their weights.
ccw <- d[complete.cases(d[, c(vars, "w")]), ]
E <- ccw[rep(seq_len(nrow(ccw)), ccw$w), vars]
ne <- nrow(E)
put("w_n", ne)
wc <- cov.wt(ccw[, vars], wt = ccw$w / sum(ccw$w), method = "ML")
put("wcov_y_x", wc$cov[2, 1]); put("wcov_x_x", wc$cov[1, 1])
put("wcor_y_x", cor(E)[2, 1])
put("wt_y_x", unname(cor.test(E$y, E$x)$statistic))
put("wrcor_y_x", cor(E, method = "spearman")[2, 1])
put("wtaub_y_x", cor(E, method = "kendall")[2, 1])
cdw <- pairs(E$y, E$x)
put("wC_y_x", cdw[1]); put("wD_y_x", cdw[2])
# Variance weights (weighted, unscaled): sum w (x - xbar_w)(y - ybar_w) / sum w.
put("vcov_y_x", cov.wt(ccw[, vars], wt = ccw$w / sum(ccw$w), method = "ML")$cov[2, 1])
# Partial correlation of x and y given z, from regression residuals.
ex <- resid(lm(x ~ z, data = cc)); ey <- resid(lm(y ~ z, data = cc))
put("pcor_y_x", cor(ex, ey))
put("pcov_y_x", sum(ex * ey) / n)
put("pt_y_x", cor(ex, ey) * sqrt(n - 3) / sqrt(1 - cor(ex, ey)^2))
# Partial Spearman: the same on the ranks.
rk <- apply(X, 2, rank)
rx <- resid(lm(rk[, 1] ~ rk[, 3])); ry <- resid(lm(rk[, 2] ~ rk[, 3]))
put("prcor_y_x", cor(rx, ry))
# Partial Kendall tau-b: the classical formula.
put("ptaub_y_x", (K[2, 1] - K[2, 3] * K[1, 3]) / sqrt((1 - K[2, 3]^2) * (1 - K[1, 3]^2)))
df <- data.frame(name = names(out), value = sprintf("%.17g", unlist(out)))
write.csv(df, "covariance_reference.csv", row.names = FALSE, quote = FALSE)
