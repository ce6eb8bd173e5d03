# Writes pca_reference.csv: principal components of the correlation matrix
# of x, y, z in covariance_data.csv (complete rows), against eigen() and
# prcomp(), eigenvectors signed so that their elements sum to at least 0;
# and of the partial correlation of x, y given z, with the scores of the
# regression residuals. Run: Rscript make_pca_reference.R
d <- read.csv("covariance_data.csv")
cc <- d[complete.cases(d[, c("x", "y", "z")]), ]
X <- as.matrix(cc[, c("x", "y", "z")])
n <- nrow(X)
out <- list()
put <- function(name, v) out[[name]] <<- v
signed <- function(v) { for (j in 1:ncol(v)) if (sum(v[, j]) < 0) v[, j] <- -v[, j]; v }
e <- eigen(cor(X), symmetric = TRUE)
v <- signed(e$vectors)
p <- prcomp(X, scale. = TRUE)
stopifnot(all(abs(p$sdev^2 - e$values) < 1e-12))
for (j in 1:3) {
  put(sprintf("value_%d", j), e$values[j])
  put(sprintf("prop_%d", j), e$values[j] / sum(e$values))
  for (i in 1:3) {
    put(sprintf("vector_%d_%d", i, j), v[i, j])
    put(sprintf("loading_%d_%d", i, j), v[i, j] * sqrt(e$values[j]))
  }
}
# Standardised with the divisor-n variance, as the analysis does.
zs <- sweep(sweep(X, 2, colMeans(X)), 2, sqrt(colSums(sweep(X, 2, colMeans(X))^2) / n), "/")
s0 <- zs %*% v                                  # loading weight 0: z v
s1 <- sweep(s0, 2, sqrt(e$values), "/")         # weight 1, adjustment on: unit variance
s1n <- sweep(s0, 2, sqrt(n * e$values), "/")    # weight 1, c = n: unit sum of squares
for (t in c(1, 5, 9)) for (j in 1:3) {
  put(sprintf("score0_%d_%d", t, j), s0[t, j])
  put(sprintf("score1_%d_%d", t, j), s1[t, j])
  put(sprintf("score1n_%d_%d", t, j), s1n[t, j])
}
# Partial: the residuals of x and y on z.
ex <- resid(lm(x ~ z, data = cc)); ey <- resid(lm(y ~ z, data = cc))
E <- cbind(ex, ey)
pe <- eigen(cor(E), symmetric = TRUE)
pv <- signed(pe$vectors)
ze <- sweep(E, 2, sqrt(colSums(E^2) / n), "/")
ps <- ze %*% pv
put("pvalue_1", pe$values[1])
for (t in c(1, 5, 9)) for (j in 1:2) put(sprintf("pscore_%d_%d", t, j), ps[t, j])
df <- data.frame(name = names(out), value = sprintf("%.17g", unlist(out)))
write.csv(df, "pca_reference.csv", row.names = FALSE, quote = FALSE)
