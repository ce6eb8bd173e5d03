# Writes estimation/tests/programs/_object_members_reference.prg: the data
# and the reference values of est_object_members.prg, the @-members of the
# estimated objects read as an analyst reads them into a program.
#
# Computed here from R's own estimators, independently of the program:
#   longley  lm(Employed ~ GNP.deflator + GNP + Unemployed + Armed.Forces)
#            over 1947-1962 and again over 1950-1962: R-squared, rank,
#            residual degrees of freedom, observations;
#   klein    the consumption equation of Klein's model I by two-stage least
#            squares (instruments c, g, t, wg, the trend, k(-1), p(-1),
#            x(-1)), 1921-1941; the three stochastic equations by OLS and
#            SUR (systemfit, residual covariance without a degrees-of-freedom
#            correction), whose logLik is the Gaussian log likelihood
#            -(Tm/2)(1 + log 2 pi) - (T/2) log det(E'E/T);
#   qreg     rq(Employed ~ GNP + Unemployed, tau = 0.5) on Longley: the
#            minimised objective sum rho_tau(e) and that of the constant
#            alone;
#   nile     the local level model of the Nile flow: the maximum of the
#            exact diffuse likelihood (optim over the log variances), the
#            one-step prediction errors at it, their sum of squares after
#            the diffuse first observation, and the mean and standard
#            deviation of the flow;
#   factor   factanal(mtcars[, c("mpg", "disp", "hp", "wt", "drat", "qsec")],
#            1): the ML discrepancy F and Bartlett's statistic
#            (n - 1 - (2p + 5)/6 - 2m/3) F.
# Run: Rscript estimation/tests/data/make_object_members_reference.R
suppressPackageStartupMessages({
  library(systemfit)
  library(quantreg)
})

out <- "estimation/tests/programs/_object_members_reference.prg"
lines <- c("' The data and reference values of est_object_members.prg, written by",
           "' data/make_object_members_reference.R (see there for how each was had).")
num <- function(x) sprintf("%.15g", x)
put <- function(name, value) lines <<- c(lines, paste0("scalar ", name, " = ", num(value)))
series <- function(name, values) {
  lines <<- c(lines, paste0("vector(", length(values), ") v_", name),
              paste0("v_", name, ".fill ", paste(num(values), collapse = ", ")),
              paste0("mtos(v_", name, ", ", name, ")"), paste0("delete v_", name))
}

# Longley, annual 1947-1962.
lines <- c(lines, "wfcreate(wf=longley) a 1947 1962")
l <- longley
for (v in c("GNP.deflator", "GNP", "Unemployed", "Armed.Forces", "Employed"))
  series(tolower(gsub(".", "_", v, fixed = TRUE)), l[[v]])
f <- lm(Employed ~ GNP.deflator + GNP + Unemployed + Armed.Forces, data = l)
put("ref_ls_r2", summary(f)$r.squared)
put("ref_ls_rank", f$rank)
put("ref_ls_df", f$df.residual)
put("ref_ls_n", nobs(f))
g <- lm(Employed ~ GNP.deflator + GNP + Unemployed + Armed.Forces, data = l[l$Year >= 1950, ])
put("ref_ls50_r2", summary(g)$r.squared)
put("ref_ls50_n", nobs(g))
q <- rq(Employed ~ GNP + Unemployed, tau = 0.5, data = l)
rho <- function(e, tau) sum(e * (tau - (e < 0)))
put("ref_qreg_objective", rho(residuals(q), 0.5))
put("ref_qreg_robjective", rho(l$Employed - median(l$Employed), 0.5))

# Klein's model I, 1920-1941.
k <- read.csv("examples/klein.csv")
lines <- c(lines, "wfcreate(wf=klein) a 1920 1941")
for (v in c("cn", "p", "wp", "i", "k", "x", "wg", "g", "t")) series(v, k[[v]])
lag <- function(x) c(NA, x[-length(x)])
d <- data.frame(cn = k$cn, p = k$p, pl = lag(k$p), w = k$wp + k$wg, i = k$i, kl = lag(k$k),
                wp = k$wp, x = k$x, xl = lag(k$x), tr = k$year - 1931, g = k$g, t = k$t, wg = k$wg)[-1, ]
Z <- cbind(1, d$g, d$t, d$wg, d$tr, d$kl, d$pl, d$xl)
X <- cbind(1, d$p, d$pl, d$w)
Xh <- Z %*% solve(crossprod(Z), crossprod(Z, X))
b <- solve(crossprod(Xh, X), crossprod(Xh, d$cn))
e <- d$cn - X %*% b
put("ref_tsls_b2", b[2])
put("ref_tsls_se", sqrt(sum(e^2) / (nrow(d) - 4)))
put("ref_tsls_n", nrow(d))
eqs <- list(c = cn ~ p + pl + w, i = i ~ p + pl + kl, w = wp ~ x + xl + tr)
for (m in c("OLS", "SUR")) {
  s <- systemfit(eqs, method = m, data = d, methodResidCov = "noDfCor")
  put(paste0("ref_", tolower(m), "_logl"), as.numeric(logLik(s)))
  put(paste0("ref_", tolower(m), "_ncoef"), length(coef(s)))
}

# The Nile, annual 1871-1970.
y <- as.numeric(Nile)
lines <- c(lines, "wfcreate(wf=nile) a 1871 1970")
series("nile", y)
filter <- function(ve, vu) {
  # Exact diffuse start: the first observation sets the level exactly.
  a <- y[1]; P <- ve; v <- rep(NA, length(y)); ll <- 0
  for (t in 2:length(y)) {
    P <- P + vu
    F <- P + ve
    v[t] <- y[t] - a
    ll <- ll - 0.5 * (log(2 * pi) + log(F) + v[t]^2 / F)
    K <- P / F
    a <- a + K * v[t]
    P <- P * (1 - K)
  }
  list(v = v, ll = ll)
}
best <- optim(c(9, 7), function(th) -filter(exp(th[1]), exp(th[2]))$ll, method = "BFGS",
              control = list(reltol = 1e-14, maxit = 1000))
at <- filter(exp(best$par[1]), exp(best$par[2]))
put("ref_nile_logl", at$ll)
put("ref_nile_ssr", sum(at$v^2, na.rm = TRUE))
put("ref_nile_mean", mean(y))
put("ref_nile_sd", sd(y))

# The factor model of six mtcars variables.
vars <- c("mpg", "disp", "hp", "wt", "drat", "qsec")
lines <- c(lines, "wfcreate(wf=cars) u 32")
for (v in vars) series(v, mtcars[[v]])
fa <- factanal(mtcars[, vars], 1)
put("ref_fa_n", nrow(mtcars))
put("ref_fa_f", fa$criteria[["objective"]])
put("ref_fa_bartlett", fa$STATISTIC)
put("ref_fa_df", fa$dof)
put("ref_fa_prob", fa$PVAL)

writeLines(lines, out)
