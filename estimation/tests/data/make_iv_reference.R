# Writes iv.csv (a simulated supply-demand market: price P and quantity Q
# with income Y shifting demand and the cost shifters W1, W2 shifting
# supply) and iv_reference.csv with the instrumental-variable estimates of
# the demand equation Q on C, P, Y with instruments C, Y, W1, W2, and
# ../programs/_iv_reference.prg with the data as series and each value as
# a scalar. Run from this folder:
#   Rscript make_iv_reference.R
# Two-stage least squares and its robust covariances come from AER::ivreg
# with sandwich; GMM, Windmeijer's correction, LIML and K-class are computed
# here in closed form, as are the Bekker and Hansen-Hausman-Newey covariances
# (Windmeijer's derivative is checked against a numeric
# derivative of the two-step estimator in the one-step coefficients).
library(AER)
library(sandwich)
set.seed(20261219)
n <- 40
y <- round(rnorm(n, 5, 1), 3)
w1 <- round(rnorm(n), 3)
w2 <- round(rnorm(n), 3)
u <- rnorm(n)                                   # demand shock
v <- 0.6 * u + rnorm(n) * (0.5 + abs(w1))       # supply shock, heteroskedastic
# Demand q = 10 - 1.2 p + 0.8 y + u; supply q = 2 + 0.9 p - 1.0 w1 - 0.7 w2 + v.
p <- (10 + 0.8 * y + u - 2 + 1.0 * w1 + 0.7 * w2 - v) / (1.2 + 0.9)
q <- round(10 - 1.2 * p + 0.8 * y + u, 3)
p <- round(p, 3)
wv <- round(runif(n, 0.5, 3), 3)            # inverse variances
fw <- sample(1:3, n, replace = TRUE)         # frequency weights
d <- data.frame(Q = q, P = p, Y = y, W1 = w1, W2 = w2, V = wv, F = fw)
write.csv(d, "iv.csv", row.names = FALSE)

X <- cbind(1, d$P, d$Y)
Z <- cbind(1, d$Y, d$W1, d$W2)
k <- ncol(X); m <- ncol(Z)
Q <- d$Q
out <- NULL
put <- function(case, key, vals) {
  out <<- rbind(out, data.frame(case = case, key = key, value = sprintf("%.17g", vals)))
}
putfit <- function(case, b, V, extra = list()) {
  put(case, paste0("coef", seq_along(b)), b)
  put(case, paste0("se", seq_along(b)), sqrt(diag(V)))
  for (nm in names(extra)) put(case, nm, extra[[nm]])
}

# Two-stage least squares.
iv <- ivreg(Q ~ P + Y | Y + W1 + W2, data = d)
e <- residuals(iv)
PZ <- Z %*% solve(crossprod(Z)) %*% t(Z)
Xh <- PZ %*% X
ssr2 <- sum((Q - Xh %*% coef(iv))^2)
sargan <- as.numeric(t(e) %*% PZ %*% e / (sum(e^2) / n))
tss <- sum((Q - mean(Q))^2)
fstat <- ((tss - ssr2) / (k - 1)) / (ssr2 / (n - k))
putfit("tsls", coef(iv), vcov(iv), list(ssr = sum(e^2), ssr2 = ssr2, j = sargan,
       pj = pchisq(sargan, m - k, lower.tail = FALSE), f = fstat, r2 = 1 - sum(e^2) / tss))
putfit("tslswhite", coef(iv), vcovHC(iv, type = "HC1"))
putfit("tslshac", coef(iv), NeweyWest(iv, lag = 2, prewhite = FALSE, adjust = TRUE))
# Observation weights: ivreg's weights are the inverse variances; frequency
# weights repeat their rows.
ivw <- ivreg(Q ~ P + Y | Y + W1 + W2, data = d, weights = V)
putfit("tslswv", coef(ivw), vcov(ivw))
putfit("tslswvwhite", coef(ivw), vcovHC(ivw, type = "HC1"))
ivf <- ivreg(Q ~ P + Y | Y + W1 + W2, data = d[rep(seq_len(n), d$F), ])
putfit("tslsfw", coef(ivf), vcov(ivf))
Wt <- solve(sum(e^2) / n * crossprod(Z) / n)    # the TSLS weighting matrix
# In the handler's order: the instruments as listed, then the added constant.
Wt <- Wt[c(2, 3, 4, 1), c(2, 3, 4, 1)]
for (i in 1:m) for (j in 1:m) put("tsls", sprintf("w%d%d", i, j), Wt[i, j])

# GMM: b(W) minimises g'Wg, g = Z'(Q - Xb)/n.
gmmb <- function(W) solve(t(X) %*% Z %*% W %*% t(Z) %*% X, t(X) %*% Z %*% W %*% t(Z) %*% Q)
whiteS <- function(b) { r <- as.numeric(Q - X %*% b); crossprod(Z * r) / n }
G <- t(Z) %*% X / n
gbar <- function(b) t(Z) %*% (Q - X %*% b) / n
W0 <- solve(crossprod(Z) / n)
b1 <- gmmb(W0)
W1 <- solve(whiteS(b1))
b2 <- gmmb(W1)
V2 <- solve(t(G) %*% W1 %*% G) / n
df <- n / (n - k)
jstat <- function(b, W) as.numeric(n * t(gbar(b)) %*% W %*% gbar(b))
j2 <- jstat(b2, W1)
putfit("gmm2", b2, V2 * df, list(j = j2, pj = pchisq(j2, m - k, lower.tail = FALSE)))
W1h <- W1[c(2, 3, 4, 1), c(2, 3, 4, 1)]
for (i in 1:m) for (j in 1:m) put("gmm2", sprintf("w%d%d", i, j), W1h[i, j])
# Updated: the sandwich with S at the two-step residuals.
S2 <- whiteS(b2)
A <- solve(t(G) %*% W1 %*% G)
putfit("gmm2upd", b2, A %*% t(G) %*% W1 %*% S2 %*% W1 %*% G %*% A / n * df)
# Windmeijer: D column j = dS/db_j at b1 carried into b2.
dmat <- matrix(0, k, k)
e1 <- as.numeric(Q - X %*% b1)
for (jj in 1:k) {
  dS <- -2 / n * crossprod(Z * (e1 * X[, jj]), Z)
  dmat[, jj] <- -A %*% t(G) %*% W1 %*% dS %*% W1 %*% gbar(b2)
}
# The same derivative numerically: the two-step estimate as a function of
# the coefficients that form its weighting matrix.
h <- 1e-6
dnum <- sapply(1:k, function(jj) {
  bp <- b1; bm <- b1; bp[jj] <- bp[jj] + h; bm[jj] <- bm[jj] - h
  (gmmb(solve(whiteS(bp))) - gmmb(solve(whiteS(bm)))) / (2 * h)
})
stopifnot(max(abs(dnum - dmat)) < 1e-6 * max(1, max(abs(dmat))))
S1 <- whiteS(b1)
A0 <- solve(t(G) %*% W0 %*% G)
V1 <- A0 %*% t(G) %*% W0 %*% S1 %*% W0 %*% G %*% A0 / n
Vw <- V2 + dmat %*% V2 + V2 %*% t(dmat) + dmat %*% V1 %*% t(dmat)
putfit("gmmwind", b2, Vw * df)
# One step: the two-stage coefficients, White's S at their residuals for
# the J-statistic and the sandwich.
j1 <- jstat(b1, solve(S1 <- whiteS(b1)))
putfit("gmm1", b1, A0 <- solve(t(G) %*% W0 %*% G), list(j = j1))
out$value[out$case == "gmm1" & grepl("^se", out$key)] <-
  sprintf("%.17g", sqrt(diag(A0 %*% t(G) %*% W0 %*% S1 %*% W0 %*% G %*% A0 / n * df)))
# HAC weights, Bartlett kernel with bandwidth 3: S = G0 + sum over lags 1, 2
# of (1 - j/3)(Gj + Gj'), Gj = (1/n) sum_t u_t u_{t-j}', u_t = z_t e_t.
hacS <- function(b) {
  u <- Z * as.numeric(Q - X %*% b)
  S <- crossprod(u) / n
  for (j in 1:2) {
    G_j <- crossprod(u[(j + 1):n, , drop = FALSE], u[1:(n - j), , drop = FALSE]) / n
    S <- S + (1 - j / 3) * (G_j + t(G_j))
  }
  S
}
Wh <- solve(hacS(b1))
bh <- gmmb(Wh)
putfit("gmmhac", bh, solve(t(G) %*% Wh %*% G) / n * df, list(j = jstat(bh, Wh)))
# Iterated to the handler's rule: stop when no coefficient moves by more
# than 1e-4 of its size.
b <- b1
for (it in 1:500) {
  W <- solve(whiteS(b)); bn <- gmmb(W)
  done <- max(abs(bn - b) / (abs(b) + 1e-10)) <= 1e-4
  b <- bn
  if (done) break
}
ji <- jstat(b, W)
putfit("gmmiter", b, solve(t(G) %*% W %*% G) / n * df, list(j = ji))
# TSLS weights: the two-stage coefficients and covariance.
# One step with a user matrix (the identity): the sandwich with White's S.
Wu <- diag(m)
bu <- gmmb(Wu)
Au <- solve(t(G) %*% Wu %*% G)
putfit("gmmuser", bu, Au %*% t(G) %*% Wu %*% whiteS(bu) %*% Wu %*% G %*% Au / n * df,
       list(j = jstat(bu, Wu)))

# LIML and K-class: kappa the smallest eigenvalue of W^-1 P for [Q, P],
# W partialled on all instruments, P on the included exogenous C and Y.
YY <- cbind(Q, d$P)
X1 <- cbind(1, d$Y)
MZ <- diag(n) - PZ
M1 <- diag(n) - X1 %*% solve(crossprod(X1)) %*% t(X1)
kappa <- min(Re(eigen(solve(t(YY) %*% MZ %*% YY) %*% (t(YY) %*% M1 %*% YY))$values))
kclass <- function(kap) {
  Ak <- t(X) %*% (diag(n) - kap * MZ)
  b <- solve(Ak %*% X, Ak %*% Q)
  r <- Q - X %*% b
  s2 <- sum(r^2) / (n - k)
  list(b = b, viv = s2 * solve(t(X) %*% PZ %*% X), vk = s2 * solve(Ak %*% X))
}
lm1 <- kclass(kappa)
putfit("liml", lm1$b, lm1$viv, list(kappa = kappa))
putfit("limlk", lm1$b, lm1$vk)
# The many-instrument covariances at the LIML residuals, with the full
# projection matrix: Bekker's, and that of Hansen, Hausman and Newey.
manyIv <- function(b, nonNormal) {
  r <- as.numeric(Q - X %*% b)
  alpha <- as.numeric(t(r) %*% PZ %*% r / sum(r^2))
  s2 <- sum(r^2) / (n - k)
  Xt <- X - r %*% (t(r) %*% X) / sum(r^2)
  H <- t(X) %*% PZ %*% X - alpha * crossprod(X)
  V <- MZ %*% Xt
  Sig <- s2 * ((1 - alpha)^2 * t(Xt) %*% PZ %*% Xt + alpha^2 * crossprod(V))
  if (nonNormal) {
    K <- m; tau <- K / n; pii <- diag(PZ); kap <- sum(pii^2) / K
    a <- colSums(r^2 * V) / n
    Am <- t(PZ %*% X) %*% (pii - tau) %*% t(a)
    Bm <- K * (kap - tau) / (n * (1 - 2 * tau + kap * tau)) * t(V) %*% ((r^2 - s2) * V)
    Sig <- Sig + Am + t(Am) + Bm
  }
  solve(H) %*% Sig %*% solve(H)
}
putfit("limlbekker", lm1$b, manyIv(lm1$b, FALSE))
putfit("limlhhn", lm1$b, manyIv(lm1$b, TRUE))
k5 <- kclass(0.5)
putfit("kclass", k5$b, k5$viv)
putfit("kclassk", k5$b, k5$vk)
# Exactly identified (instruments C, Y, W1): every method gives the same
# coefficients and J = 0.
ivx <- ivreg(Q ~ P + Y | Y + W1, data = d)
put("exact", paste0("coef", 1:3), coef(ivx))
write.csv(out, "iv_reference.csv", row.names = FALSE, quote = FALSE)

pr <- c("' The instrumental-variable fixture of make_iv_reference.R (written by",
        "' it): the data of iv.csv as series, and the reference values as scalars.",
        sprintf("wfcreate u %d", n))
for (nm in names(d)) {
  pr <- c(pr, sprintf("vector(%d) v_%s", n, tolower(nm)),
          sprintf("v_%s.fill %s", tolower(nm), paste(sprintf("%.10g", d[[nm]]), collapse = ", ")),
          sprintf("mtos(v_%s, %s)", tolower(nm), tolower(nm)))
}
for (i in seq_len(nrow(out))) pr <- c(pr, sprintf("scalar ref_%s_%s = %s", out$case[i], out$key[i], out$value[i]))
writeLines(pr, "../programs/_iv_reference.prg")
