# Writes ../programs/_multiple_breaks_reference.prg (a fixture with two
# breaks, quarterly 1970Q1 to 1999Q4, and its reference values as scalars
# and strings) and ../programs/_nile_breaks_reference.prg (the values of
# the Nile data of _nile_reference.prg), for the multiple breakpoint tests
# of UBREAK(METHOD=SEQ, GLOBAL, IC). Run from this folder:
#   Rscript make_multiple_breaks_reference.R
# The sources:
#   global partitions  strucchange::breakpoints(h = floor(0.15 n)): the
#                      smallest sum of squared residuals for 0 to 5 breaks
#                      and their dates (strucchange names a break by the
#                      last observation of the old regime, the test by the
#                      first of the new, so one is added); sup F(m|0) from
#                      those sums: ((SSR0 - SSRm) / (m q)) /
#                      (SSRm / (n - (m + 1) q)).
#   sequential tests   a search of our own here, by lm.fit over every
#                      split of every segment (no dynamic programming):
#                      the best further break and its F =
#                      ((SSRl - SSRl+1) / q) / (SSRl+1 / (n - (l + 2) q)),
#                      from no break (the chain of sequentially found
#                      breaks) and from the global partitions.
#   criteria           Schwarz: log(SSRm / n) + p* log(n) / n; LWZ:
#                      log(SSRm / (n - p*)) + p* 0.299 log(n)^2.1 / n, with
#                      p* = (m + 1) q + m; the Schwarz choice also as the
#                      minimum of strucchange's BIC (the same penalty per
#                      break).
#   critical values    sup F(1|0) by inverting Hansen's (1997) p-value
#                      approximation (strucchange:::pvalue.Fstats), a
#                      method apart from the simulated tables: the test's
#                      F scale is the chi-square scale over q.
library(strucchange)
set.seed(20261229)
n <- 120
x <- round(rnorm(n, 2, 1), 3)
t <- seq_len(n)
y <- round(ifelse(t <= 40, 1 + 0.5 * x, ifelse(t <= 80, 3 + 0.5 * x, 3 - 0.8 * x)) + rnorm(n, 0, 0.7), 3)

out <- c("' The fixture of the multiple breakpoint tests and its reference values,",
         "' written by make_multiple_breaks_reference.R.",
         "wfcreate q 1970q1 1999q4")
fillSeries <- function(name, v) {
  out <<- c(out, sprintf("vector(%d) v_%s", length(v), name),
            sprintf("v_%s.fill %s", name, paste(sprintf("%.3f", v), collapse = ", ")),
            sprintf("mtos(v_%s, %s)", name, name), sprintf("delete v_%s", name))
}
put <- function(name, value) out <<- c(out, sprintf("scalar ref_%s = %.17g", name, value))
putText <- function(name, value) out <<- c(out, sprintf("%%%s = \"%s\"", name, value))
# A regressor whose coefficient does not change, for the partial change.
z <- round(rnorm(n), 3)
y2 <- round(y + 0.7 * z, 3)
# Inverse-variance weights.
wv <- round(runif(n, 0.5, 2), 3)
fillSeries("y", y)
fillSeries("x", x)
fillSeries("z", z)
fillSeries("y2", y2)
fillSeries("wv", wv)

ssrOf <- function(X, v, a, b) sum(lm.fit(X[a:b, , drop = FALSE], v[a:b])$residuals^2)
segmentsOf <- function(br, n) {
  s <- c(1, br)
  e <- c(br - 1, n)
  cbind(s, e)
}
# The best further break of the partition br (first rows of new regimes):
# its F and the row.
nextBreak <- function(X, v, br, h) {
  n <- length(v); q <- ncol(X)
  seg <- segmentsOf(br, n)
  total <- 0; best <- -Inf; at <- NA
  for (i in seq_len(nrow(seg))) {
    a <- seg[i, 1]; b <- seg[i, 2]
    whole <- ssrOf(X, v, a, b)
    total <- total + whole
    if (b - a + 1 >= 2 * h) for (r in (a + h):(b - h + 1)) {
      red <- whole - ssrOf(X, v, a, r - 1) - ssrOf(X, v, r, b)
      if (red > best) { best <- red; at <- r }
    }
  }
  l <- length(br)
  list(f = (best / q) / ((total - best) / (n - (l + 2) * q)), at = at)
}

breaksCase <- function(prefix, formula, X, v, label, most = 5) {
  n <- length(v); q <- ncol(X)
  h <- floor(0.15 * n)
  bp <- breakpoints(formula, h = h, breaks = most)
  s <- summary(bp)
  rss <- s$RSS["RSS", ]
  M <- length(rss) - 1
  for (m in 0:M) put(sprintf("%s_ssr%d", prefix, m), rss[m + 1])
  for (m in 1:M) {
    put(sprintf("%s_supf%d", prefix, m), ((rss[1] - rss[m + 1]) / (m * q)) / (rss[m + 1] / (n - (m + 1) * q)))
    putText(sprintf("%s_dates%d", prefix, m), paste(label(breakpoints(bp, breaks = m)$breakpoints + 1), collapse = " "))
  }
  pstar <- (0:M + 1) * q + 0:M
  bic <- log(rss / n) + pstar * log(n) / n
  lwz <- log(rss / (n - pstar)) + pstar * 0.299 * log(n)^2.1 / n
  for (m in 0:M) {
    put(sprintf("%s_bic%d", prefix, m), bic[m + 1])
    put(sprintf("%s_lwz%d", prefix, m), lwz[m + 1])
  }
  stopifnot(which.min(bic) == which.min(s$RSS["BIC", ]))
  put(sprintf("%s_bic_breaks", prefix), which.min(bic) - 1)
  put(sprintf("%s_lwz_breaks", prefix), which.min(lwz) - 1)
  # The chain of sequential breaks, three steps.
  br <- integer(0)
  for (l in 0:2) {
    nb <- nextBreak(X, v, br, h)
    put(sprintf("%s_seq_f%d", prefix, l), nb$f)
    putText(sprintf("%s_seq_date%d", prefix, l), label(nb$at))
    br <- sort(c(br, nb$at))
  }
  # The tests of l + 1 against the global l breaks.
  for (l in 1:2) {
    nb <- nextBreak(X, v, breakpoints(bp, breaks = l)$breakpoints + 1, h)
    put(sprintf("%s_sag_f%d", prefix, l), nb$f)
  }
}

quarter <- function(i) sprintf("%dQ%d", 1970 + (i - 1) %/% 4, (i - 1) %% 4 + 1)
breaksCase("mb", y ~ x, cbind(1, x), y, quarter)

# The partial change: Y2 on C, X (varying) and Z (fixed), by an exhaustive
# search over every partition into one and two breaks with the whole
# regression fitted at each (no dynamic programming, no iteration).
partialSsr <- function(br) {
  seg <- segmentsOf(br, n)
  Z <- do.call(cbind, lapply(seq_len(nrow(seg)), function(i) {
    d <- as.numeric(t >= seg[i, 1] & t <= seg[i, 2])
    cbind(d, d * x)
  }))
  sum(lm.fit(cbind(z, Z), y2)$residuals^2)
}
h <- floor(0.15 * n)
s0 <- partialSsr(integer(0))
best1 <- Inf
for (a in (1 + h):(n - h + 1)) {
  v <- partialSsr(a)
  if (v < best1) { best1 <- v; at1 <- a }
}
best2 <- Inf
for (a in (1 + h):(n - 2 * h + 1)) for (b in (a + h):(n - h + 1)) {
  v <- partialSsr(c(a, b))
  if (v < best2) { best2 <- v; at2 <- c(a, b) }
}
put("pc_supf1", ((s0 - best1) / 2) / (best1 / (n - 5)))
put("pc_supf2", ((s0 - best2) / 4) / (best2 / (n - 7)))
putText("pc_dates1", quarter(at1))
putText("pc_dates2", paste(quarter(at2), collapse = " "))
# The test of two breaks against the global one: every split of each
# segment fitted whole.
best <- Inf
for (a in c((1 + h):(at1 - h), (at1 + h):(n - h + 1))) {
  if (a < 1 + h || a > n - h + 1) next
  v <- partialSsr(sort(c(at1, a)))
  if (v < best) best <- v
}
put("pc_sag_f1", ((best1 - best) / 2) / (best / (n - 7)))

# The weighted regression (lm(weights = wv)) as breakpoints() of the rows
# scaled by the square roots of the weights.
sw <- sqrt(wv)
ys <- sw * y; xs <- sw * x
bpv <- breakpoints(ys ~ 0 + sw + xs, h = h, breaks = 3)
rv <- summary(bpv)$RSS["RSS", ]
for (m in 0:3) put(sprintf("wv_ssr%d", m), rv[m + 1])
putText("wv_dates2", paste(quarter(breakpoints(bpv, breaks = 2)$breakpoints + 1), collapse = " "))

# White's coefficient covariance (sandwich::vcovHC, type "HC1") and a HAC
# one (sandwich::NeweyWest): the Wald
# forms over the restrictions, at the dates of the smallest sums; the
# sequential tests take, of each segment's best split by the sum, the one
# with the largest Wald statistic of the new segment's coefficients equal
# to its neighbour's.
library(sandwich)
segmentFit <- function(br) {
  seg <- segmentsOf(br, n)
  Z <- do.call(cbind, lapply(seq_len(nrow(seg)), function(i) {
    d <- as.numeric(t >= seg[i, 1] & t <= seg[i, 2])
    cbind(d, d * x)
  }))
  lm(y ~ 0 + Z)
}
waldOf <- function(fit, R, V = vcovHC(fit, type = "HC1")) {
  b <- coef(fit)
  as.numeric(t(R %*% b) %*% solve(R %*% V %*% t(R)) %*% (R %*% b))
}
bpw <- breakpoints(y ~ x, h = h, breaks = 5)
for (m in 1:5) {
  br <- breakpoints(bpw, breaks = m)$breakpoints + 1
  k <- 2 * (m + 1)
  R <- do.call(rbind, lapply(1:m, function(j) {
    r <- matrix(0, 2, k); r[1, 2 * j + 1] <- 1; r[1, 1] <- -1; r[2, 2 * j + 2] <- 1; r[2, 2] <- -1; r
  }))
  fit <- segmentFit(br)
  put(sprintf("w_supf%d", m), waldOf(fit, R) / (2 * m))
  # HAC: COV=HAC, COVBW=3 is NeweyWest(lag = 2, prewhite = FALSE,
  # adjust = TRUE).
  put(sprintf("hac_supf%d", m), waldOf(fit, R, NeweyWest(fit, lag = 2, prewhite = FALSE, adjust = TRUE)) / (2 * m))
}
X <- cbind(1, x)
br <- integer(0)
for (l in 0:2) {
  seg <- segmentsOf(br, n)
  bestF <- -Inf
  for (i in seq_len(nrow(seg))) {
    a <- seg[i, 1]; b <- seg[i, 2]
    if (b - a + 1 < 2 * h) next
    cand <- NA; cs <- Inf
    for (r in (a + h):(b - h + 1)) {
      v <- ssrOf(X, y, a, r - 1) + ssrOf(X, y, r, b)
      if (v < cs) { cs <- v; cand <- r }
    }
    more <- sort(c(br, cand))
    j <- which(more == cand) + 1
    R <- matrix(0, 2, 2 * (length(more) + 1))
    R[1, 2 * j - 1] <- 1; R[1, 2 * j - 3] <- -1; R[2, 2 * j] <- 1; R[2, 2 * j - 2] <- -1
    f <- waldOf(segmentFit(more), R) / 2
    if (f > bestF) { bestF <- f; at <- cand }
  }
  put(sprintf("w_seq_f%d", l), bestF)
  putText(sprintf("w_seq_date%d", l), quarter(at))
  br <- sort(c(br, at))
}

# Hansen's sup F(1|0) critical values, F scale.
hansen <- function(q, trim, size) {
  lambda <- ((1 - trim) * (1 - trim)) / (trim * trim)
  f <- function(z) strucchange:::pvalue.Fstats(z * q, type = "supF", k = q, lambda = lambda) - size
  uniroot(f, c(0.5, 60), tol = 1e-10)$root
}
put("hansen_q2_t15_s05", hansen(2, 0.15, 0.05))
put("hansen_q2_t15_s01", hansen(2, 0.15, 0.01))
put("hansen_q2_t05_s10", hansen(2, 0.05, 0.10))
put("hansen_q2_t25_s025", hansen(2, 0.25, 0.025))
writeLines(out, "../programs/_multiple_breaks_reference.prg")

out <- c("' The multiple breakpoint values of the Nile data, written by",
         "' make_multiple_breaks_reference.R; include after _nile_reference.")
breaksCase("nile", Nile ~ 1, matrix(1, 100, 1), as.numeric(Nile), function(i) as.character(1870 + i))
put("hansen_q1_t15_s05", hansen(1, 0.15, 0.05))
writeLines(out, "../programs/_nile_breaks_reference.prg")
