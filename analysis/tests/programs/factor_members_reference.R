# The reference numbers of factor_fit_indices.prg and factor_members.prg,
# from the six series of data/factor_six.csv. R's factanal fits the
# two-factor ML model of their correlation matrix (ML is scale free: the
# covariance matrix has the same discrepancy, its loadings are those of the
# correlation matrix times the standard deviations). The fit indices follow
# their published formulas with the effective size n' = N - 1 = 199 (N = 200
# observations, a d.f. adjustment of 1), so that factanal's own STATISTIC
# and PVAL are the Bartlett chi-square and its probability. Rotations: R's
# varimax with Kaiser normalisation. Run: Rscript factor_members_reference.R
x <- read.csv("data/factor_six.csv")
n <- nrow(x); p <- ncol(x); m <- 2; nn <- n - 1
s <- cov(x); r <- cor(x)
f <- factanal(covmat = r, factors = m, n.obs = n, rotation = "none",
              control = list(nstart = 1, opt = list(factr = 1, pgtol = 0, maxit = 10000)))
L <- unclass(f$loadings); u <- f$uniquenesses
sigma <- L %*% t(L) + diag(u)
F <- f$criteria["objective"]
F0 <- -log(det(r))
df <- ((p - m)^2 - p - m) / 2; df0 <- p * (p - 1) / 2; k <- p * (p + 1) / 2
chi <- nn * F; chi0 <- nn * F0
out <- function(label, v) cat(label, format(v, digits = 15), "\n")
out("Bartlett chi-square (factanal STATISTIC):", f$STATISTIC)
out("Bartlett probability (factanal PVAL):", f$PVAL)
b0 <- (nn - (2 * p + 5) / 6) * F0
out("Independence Bartlett probability, pchisq(b0, df0, lower = FALSE):", pchisq(b0, df0, lower.tail = FALSE))
# Standardized RMSR: the root mean square of the p(p-1)/2 off-diagonal
# residuals, each divided by sqrt(s_ii s_jj) (the residual correlations).
off <- lower.tri(r)
out("SRMR:", sqrt(mean((r - sigma)[off]^2)))
out("Independence SRMR:", sqrt(mean(r[off]^2)))
# GFI of ML (Joreskog and Sorbom): 1 - tr[(W(S - Sigma))^2] / tr[(W S)^2]
# with W the inverse of the fitted matrix; AGFI = 1 - (k / df)(1 - GFI).
gfi <- function(S, Sig) { W <- solve(Sig); A <- W %*% (S - Sig); B <- W %*% S; 1 - sum(diag(A %*% A)) / sum(diag(B %*% B)) }
g <- gfi(r, sigma); g0 <- gfi(r, diag(diag(r)))
out("AGFI:", 1 - k / df * (1 - g))
out("Independence GFI:", g0)
out("Independence AGFI on its own d.f.:", 1 - k / df0 * (1 - g0))
# Non-centrality chi - df; Steiger's Gamma Hat p / (p + 2 (chi - df) / n');
# McDonald's non-centrality exp(-(chi - df) / (2 n')).
for (z in list(list("model", chi, df), list("independence", chi0, df0))) {
  d <- z[[2]] - z[[3]]
  out(paste("Non-centrality,", z[[1]], ":"), d)
  out(paste("Gamma Hat,", z[[1]], ":"), p / (p + 2 * d / nn))
  out(paste("McDonald non-centrality,", z[[1]], ":"), exp(-d / (2 * nn)))
}
# Tucker-Lewis NNFI, Bollen's RFI (1986) and IFI (1989).
out("NNFI:", (chi0 / df0 - chi / df) / (chi0 / df0 - 1))
out("RFI:", 1 - (chi / df) / (chi0 / df0))
out("IFI:", (chi0 - chi) / (chi0 - df))
# The covariance metric: the common part D^(1/2) L L' D^(1/2), the squared
# multiple correlation priors s_ii - 1 / (S^-1)_ii.
D <- diag(sqrt(diag(s)))
out("Common part by row:", t(D %*% L %*% t(L) %*% D))
out("Initial communalities (SMC):", diag(s) - 1 / diag(solve(s)))
out("Correlation matrix by row:", t(r))
v <- varimax(L, normalize = TRUE, eps = 1e-14)
out("Varimax rotation matrix by row:", t(v$rotmat))
out("Varimax loadings by row:", t(unclass(v$loadings)))
