# Writes ../programs/_rls_reference.prg: the fixture of recursive least
# squares (the data as series) and the reference values as vectors over the
# page's observations (NA where the view has no value). Run from this folder:
#   Rscript make_rls_reference.R
# The sources:
#   recursive residuals   strucchange::recresid, and for the collinear start
#                         and the gap the explicit (y_t - x_t'b) /
#                         sqrt(1 + x_t'(X'X)^-1 x_t) of the lm of the rows
#                         before t;
#   their standard errors summary(lm)$sigma of the rows before t;
#   CUSUM                 cumsum(w) / s, s the full-sample lm sigma, and the
#                         5 per cent lines from strucchange::efp(type =
#                         "Rec-CUSUM") boundary (alpha 0.05) times sqrt(n-k);
#                         the process of efp checked against the same path
#                         (efp's 0.9478981 against the lines' 0.948: 2e-4);
#   CUSUM of squares      cumsum(w^2) / sum(w^2);
#   coefficients          coef and standard errors of lm on each leading block;
#   one-step, N-step      the Chow forecast F of lm fits on rows 1..t-1 and
#                         1..t (one-step) or 1..n (N-step), pf upper tail.
library(strucchange)
set.seed(20261230)
n <- 40
x1 <- round(rnorm(n, 3, 1.5), 3)
x2 <- round(runif(n, -2, 2), 3)
dd <- c(rep(0, 6), round(runif(n - 6, 0, 1), 3))
wv <- round(runif(n, 0.5, 2), 3)
y <- round(1 + 0.6 * x1 - 0.4 * x2 + 1.5 * dd + c(rep(0, 25), rep(1.2, 15)) + rnorm(n, 0, 0.7), 3)

out <- c("' The fixture of recursive least squares and its reference values,",
         "' written by make_rls_reference.R.",
         sprintf("wfcreate u %d", n))
vec <- function(name, v) {
  txt <- ifelse(is.na(v), "na", sprintf("%.15g", v))
  out <<- c(out, sprintf("vector(%d) %s", length(v), name), sprintf("%s.fill %s", name, paste(txt, collapse = ", ")))
}
for (s in c("y", "x1", "x2", "dd", "wv")) {
  v <- get(s)
  out <- c(out, sprintf("vector(%d) v_%s", n, s), sprintf("v_%s.fill %s", s, paste(sprintf("%.3f", v), collapse = ", ")),
           sprintf("mtos(v_%s, %s)", s, s), sprintf("delete v_%s", s))
}

# The recursion by explicit fits over rows `rows` of X and y: everything a
# view shows, by page observation.
recursion <- function(prefix, X, yy, rows, first) {
  k <- ncol(X); m <- length(rows)
  Xr <- X[rows, , drop = FALSE]; yr <- yy[rows]
  res <- se <- rep(NA, n)
  w <- rep(NA, m)
  ssr <- function(t) sum(lm.fit(Xr[1:t, , drop = FALSE], yr[1:t])$residuals^2)
  for (t in (first + 1):m) {
    f <- lm.fit(Xr[1:(t - 1), , drop = FALSE], yr[1:(t - 1)])
    xt <- Xr[t, ]
    XtX <- crossprod(Xr[1:(t - 1), , drop = FALSE])
    w[t] <- (yr[t] - sum(xt * f$coefficients)) / sqrt(1 + drop(t(xt) %*% solve(XtX, xt)))
    df <- t - 1 - k
    if (df > 0) se[rows[t]] <- sqrt(sum(f$residuals^2) / df)
  }
  res[rows] <- w
  full <- lm.fit(Xr, yr)
  s <- sqrt(sum(full$residuals^2) / (m - k))
  ww <- w[(first + 1):m]
  cus <- cusq <- rep(NA, n)
  cus[rows[(first + 1):m]] <- cumsum(ww) / s
  cusq[rows[(first + 1):m]] <- cumsum(ww^2) / sum(ww^2)
  p1 <- pn <- rep(NA, n)
  ssrAll <- sum(full$residuals^2)
  for (t in (first + 1):m) {
    df <- t - 1 - k
    if (df < 1) next
    before <- ssr(t - 1)
    f1 <- (ssr(t) - before) / (before / df)
    fn <- ((ssrAll - before) / (m - t + 1)) / (before / df)
    p1[rows[t]] <- pf(f1, 1, df, lower.tail = FALSE)
    pn[rows[t]] <- pf(fn, m - t + 1, df, lower.tail = FALSE)
  }
  vec(paste0(prefix, "_res"), res)
  vec(paste0(prefix, "_resse"), se)
  vec(paste0(prefix, "_cusum"), cus)
  vec(paste0(prefix, "_cusumsq"), cusq)
  vec(paste0(prefix, "_onestep"), p1)
  vec(paste0(prefix, "_nstep"), pn)
  for (j in 1:k) {
    b <- bse <- rep(NA, n)
    for (t in first:m) {
      fit <- lm(yr[1:t] ~ 0 + Xr[1:t, , drop = FALSE])
      b[rows[t]] <- coef(fit)[j]
      if (t > k) bse[rows[t]] <- summary(fit)$coefficients[j, 2]
    }
    vec(sprintf("%s_c%d", prefix, j), b)
    vec(sprintf("%s_c%dse", prefix, j), bse)
  }
  list(w = ww, s = s)
}

# The plain equation: y c x1 x2 over all rows, checked against strucchange.
X <- cbind(1, x1, x2)
a <- recursion("ra", X, y, 1:n, 3)
stopifnot(max(abs(a$w - recresid(y ~ x1 + x2))) < 1e-10)
e <- efp(y ~ x1 + x2, type = "Rec-CUSUM")
# efp scales the cumulated residuals by their own standard deviation and
# sqrt(n - k); the path times that scale is the CUSUM times s.
path <- as.numeric(e$process)[-1] * sd(a$w) * sqrt(n - 3)
stopifnot(max(abs(path - cumsum(a$w))) < 1e-8)
bound <- boundary(e, alpha = 0.05)
m <- n - 3
lines <- rep(NA, n)
lines[4:n] <- as.numeric(bound)[-1] * sqrt(m)
# efp's constant is 0.9478981, the lines' 0.948 rounds it: they agree to 2e-4.
stopifnot(max(abs(lines[4:n] / (0.948 * (sqrt(m) + 2 * (1:m) / sqrt(m))) - 1)) < 2e-4)
vec("ra_line", lines)

# A collinear start: dd is zero over the first six rows, so the first
# full-rank block is the first seven.
Xb <- cbind(1, x1, dd)
b <- recursion("rb", Xb, y, 1:n, 7)

# Variance weights WV over a sample with a gap (observations 16 to 20 out):
# the transformed model.
sw <- sqrt(wv)
rows <- c(1:15, 21:40)
cw <- recursion("rc", sw * X, sw * y, rows, 3)
stopifnot(max(abs(cw$w - recresid(lm(I(sw * y) ~ 0 + sw + I(sw * x1) + I(sw * x2), subset = rows)))) < 1e-10)

writeLines(out, "../programs/_rls_reference.prg")
