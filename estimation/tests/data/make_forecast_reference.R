# Writes ../programs/_forecast_reference.prg: forecasts of ls_small.csv's Y
# from R. Run from this folder:  Rscript make_forecast_reference.R
#  - static: lm(Y ~ X1 + X2) over observations 1-20, predicted over 1-25
#    with the forecast standard error sqrt(se.fit^2 + sigma^2);
#  - dynamic: lm(Y ~ Y(-1) + X1) over 2-20, then from 21 on each forecast
#    feeds the next one's lagged Y (a recursive loop); its standard errors
#    sum psi_j^2 (sigma^2 + g' V g) over the steps so far, psi_j = b^j for
#    the lagged Y's coefficient b and g the regressors at that step with
#    the forecast lagged Y;
#  - LOG(Y + 20) on X1 over 1-20, fitted over 1-25 in levels: exp of the
#    prediction, its standard error by the delta method;
#  - D(Y) on X1 over 2-20, forecast dynamically over 21-25 in levels: the
#    last actual Y plus the summed forecasts of D(Y), the variances summed.
d <- read.csv("ls_small.csv")
out <- c("' Written by make_forecast_reference.R from ls_small.csv.")
put <- function(name, v) {
  out <<- c(out, sprintf("vector(%d) %s", length(v), name),
            paste0(name, ".fill ", paste(sprintf("%.17g", v), collapse = ", ")))
}
fit <- lm(Y ~ X1 + X2, data = d[1:20, ])
p <- predict(fit, newdata = d, se.fit = TRUE)
put("ref_fit", p$fit)
put("ref_fit_se", sqrt(p$se.fit^2 + summary(fit)$sigma^2))

lagged <- data.frame(Y = d$Y[2:20], YL = d$Y[1:19], X1 = d$X1[2:20])
dyn <- lm(Y ~ YL + X1, data = lagged)
b <- coef(dyn)
f <- rep(NA, 25)
prev <- d$Y[20]
for (t in 21:25) {
  f[t] <- b[1] + b[2] * prev + b[3] * d$X1[t]
  prev <- f[t]
}
put("ref_dyn", f[21:25])
V <- vcov(dyn)
s2 <- summary(dyn)$sigma^2
g <- function(t) c(1, if (t == 21) d$Y[20] else f[t - 1], d$X1[t])
se <- numeric(5)
for (t in 21:25) {
  v <- 0
  for (s in 21:t) v <- v + b[2]^(2 * (t - s)) * (s2 + drop(t(g(s)) %*% V %*% g(s)))
  se[t - 20] <- sqrt(v)
}
put("ref_dyn_se", se)

ypos <- d$Y + 20
lg <- lm(log(ypos) ~ X1, data = data.frame(ypos = ypos[1:20], X1 = d$X1[1:20]))
pl <- predict(lg, newdata = data.frame(X1 = d$X1), se.fit = TRUE)
level <- exp(pl$fit)
put("ref_log_fit", level)
put("ref_log_se", level * sqrt(pl$se.fit^2 + summary(lg)$sigma^2))

dd <- data.frame(DY = diff(d$Y)[1:19], X1 = d$X1[2:20])
df <- lm(DY ~ X1, data = dd)
pd <- predict(df, newdata = data.frame(X1 = d$X1[21:25]), se.fit = TRUE)
put("ref_d_fc", d$Y[20] + cumsum(pd$fit))
Vd <- vcov(df)
cp <- sapply(21:25, function(t) drop(t(c(1, d$X1[t])) %*% Vd %*% c(1, d$X1[t])))
put("ref_d_se", sqrt(cumsum(summary(df)$sigma^2 + cp)))
writeLines(out, "../programs/_forecast_reference.prg")
