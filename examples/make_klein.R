# Writes examples/klein.csv, Klein's model I for the United States,
# 1920-1941, from the KleinI data set that R's systemfit package carries
# (Klein, L. R. (1950), Economic Fluctuations in the United States,
# 1921-1941), and examples/klein_reference.prg, the numbers the demo checks
# its own results against: least squares and two-stage least squares of the
# consumption equation (systemfit, checked here against the normal equations),
# a Wald test, the Breusch-Godfrey test, consumption forecasts with their standard errors, and the
# model's dynamic solution, solved here year by year as a linear system.
#
# Run from the repository's top folder:  Rscript examples/make_klein.R
suppressMessages({library(systemfit); library(lmtest)})
data(KleinI)
k <- KleinI
n <- nrow(k)

# The data as the demo reads it: the year and the model's variables under
# short names.
csv <- data.frame(year = k$year, cn = k$consump, p = k$corpProf,
                  wp = k$privWage, i = k$invest, k = k$capitalLag + k$invest,
                  x = k$gnp, wg = k$govWage, g = k$govExp, t = k$taxes)
con <- file("examples/klein.csv", "w")

write.csv(csv, con, row.names = FALSE, quote = FALSE)
close(con)

k$w <- k$privWage + k$govWage
k$trend <- k$year - 1931
eqC <- consump ~ corpProf + corpProfLag + w
eqI <- invest ~ corpProf + corpProfLag + capitalLag
eqW <- privWage ~ gnp + gnpLag + trend
inst <- ~ govExp + taxes + govWage + trend + capitalLag + corpProfLag + gnpLag
ols <- systemfit(list(cons = eqC, inv = eqI, wage = eqW), "OLS", data = k)
tsls <- systemfit(list(cons = eqC, inv = eqI, wage = eqW), "2SLS", inst = inst, data = k)

# The same estimates by the normal equations, 1921-1941.
s <- k[-1, ]
y <- s$consump
X <- cbind(1, s$corpProf, s$corpProfLag, s$w)
Z <- cbind(1, s$govExp, s$taxes, s$govWage, s$trend, s$capitalLag,
           s$corpProfLag, s$gnpLag)
bls <- solve(crossprod(X), crossprod(X, y))
Xh <- Z %*% solve(crossprod(Z), crossprod(Z, X))
b2 <- solve(crossprod(Xh), crossprod(Xh, y))
stopifnot(max(abs(bls - coef(ols$eq[[1]]))) < 1e-10,
          max(abs(b2 - coef(tsls$eq[[1]]))) < 1e-10)
nobs <- length(y); kx <- ncol(X)
els <- y - X %*% bls
sls <- sqrt(sum(els^2) / (nobs - kx))
se_ls <- sls * sqrt(diag(solve(crossprod(X))))
e2 <- y - X %*% b2
s2 <- sqrt(sum(e2^2) / (nobs - kx))
v2 <- s2^2 * solve(crossprod(Xh))
se_2 <- sqrt(diag(v2))
stopifnot(max(abs(se_2 - sqrt(diag(vcov(tsls$eq[[1]]))))) < 1e-10)

# Wald test on the two-stage estimates: the profit coefficients, current
# and lagged, are equal (c(2) = c(3)).
R <- matrix(c(0, 1, -1, 0), 1)
d <- R %*% b2
wald <- as.numeric(t(d) %*% solve(R %*% v2 %*% t(R)) %*% d)
waldp <- 1 - pf(wald, 1, nobs - kx)
waldchip <- 1 - pchisq(wald, 1)

# Breusch-Godfrey test of the least squares residuals, two lags, the
# presample residuals set to zero.
lsfit <- lm(consump ~ corpProf + corpProfLag + w, data = s)
bg <- bgtest(lsfit, order = 2)
bgf <- bgtest(lsfit, order = 2, type = "F")

# Least squares forecasts of consumption 1937-1941 with their standard
# errors (the regressors at their actual values).
f <- s$year >= 1937
cf <- X[f, ] %*% bls
cfse <- sls * sqrt(1 + rowSums((X[f, ] %*% solve(crossprod(X))) * X[f, ]))

# The model by two-stage least squares, solved dynamically 1921-1941: the
# lagged values are the model's own from 1922 on, the exogenous variables
# are the data. Unknowns C, I, Wp, X, P, K; W = Wp + Wg.
a <- coef(tsls$eq[[1]]); b <- coef(tsls$eq[[2]]); cw <- coef(tsls$eq[[3]])
plag <- k$corpProf[1]; xlag <- k$gnp[1]; klag <- k$capitalLag[2]
sol <- NULL
for (r in 2:n) {
  g <- k$govExp[r]; tx <- k$taxes[r]; wg <- k$govWage[r]; tr <- k$trend[r]
  # rows: C, I, Wp, X, P, K
  A <- rbind(c(1, 0, -a[4], 0, -a[2], 0),
             c(0, 1, 0, 0, -b[2], 0),
             c(0, 0, 1, -cw[2], 0, 0),
             c(-1, -1, 0, 1, 0, 0),
             c(0, 0, 1, -1, 1, 0),
             c(0, -1, 0, 0, 0, 1))
  rhs <- c(a[1] + a[3] * plag + a[4] * wg,
           b[1] + b[3] * plag + b[4] * klag,
           cw[1] + cw[3] * xlag + cw[4] * tr,
           g, -tx, klag)
  v <- solve(A, rhs)
  sol <- rbind(sol, v)
  plag <- v[5]; xlag <- v[4]; klag <- v[6]
}

num <- function(v) sprintf("%.12g", v)
out <- c("' Reference values for demo.prg, written by examples/make_klein.R",
         "' from R's systemfit (least squares and two-stage least squares of",
         "' Klein's model I, 1921-1941) and a year-by-year solve of the model.")
put <- function(name, v) out <<- c(out, paste0("!", name, " = ", num(v)))
for (j in 1:4) put(paste0("ls", j), bls[j])
for (j in 1:4) put(paste0("lsse", j), se_ls[j])
for (j in 1:4) put(paste0("tsls", j), b2[j])
for (j in 1:4) put(paste0("tslsse", j), se_2[j])
put("tslsi2", coef(tsls$eq[[2]])[2])
put("tslsw2", coef(tsls$eq[[3]])[2])
put("wald", wald)
put("waldp", waldp)
put("waldchip", waldchip)
put("bgobsr2", bg$statistic); put("bgobsr2p", bg$p.value)
put("bgf", bgf$statistic); put("bgfp", bgf$p.value)
put("cf1941", cf[5]); put("cfse1941", cfse[5])
put("cf1937", cf[1]); put("cfse1937", cfse[1])
yrs <- k$year[-1]
put("solc1941", sol[yrs == 1941, 1])
put("solc1932", sol[yrs == 1932, 1])
put("soli1941", sol[yrs == 1941, 2])
put("solx1941", sol[yrs == 1941, 4])
writeLines(out, "examples/klein_reference.prg")
