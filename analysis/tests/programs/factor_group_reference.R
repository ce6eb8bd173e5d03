# The reference numbers of factor_group_procedure.prg, from the six series of
# data/factor_six.csv: R's maximum likelihood factor analysis of their
# correlation matrix, and principal factors of their covariance matrix
# (divisor n) computed directly: the squared multiple correlation priors on
# the diagonal, the two leading eigenvectors scaled by the root of their
# eigenvalues. Run: Rscript factor_group_reference.R
x <- read.csv("data/factor_six.csv")
n <- nrow(x)
options(digits = 12)
f <- factanal(covmat = cor(x), factors = 2, n.obs = n, rotation = "none",
              control = list(nstart = 1, opt = list(factr = 1, pgtol = 0, maxit = 10000)))
cat("ML uniquenesses:", format(f$uniquenesses, digits = 12), "\n")
cat("ML loadings by row:", format(t(unclass(f$loadings)), digits = 12), "\n")
cat("Discrepancy:", format(f$criteria["objective"], digits = 12), "Bartlett chi-square:", format(f$STATISTIC, digits = 12), "df", f$dof, "\n")
s <- cov(x) * (n - 1) / n
reduced <- s
diag(reduced) <- diag(s) - 1 / diag(solve(s))
e <- eigen(reduced, symmetric = TRUE)
l <- e$vectors[, 1:2] %*% diag(sqrt(e$values[1:2]))
cat("PF loadings by row:", format(t(l), digits = 12), "\n")
cat("PF uniquenesses:", format(diag(s) - rowSums(l^2), digits = 12), "\n")
