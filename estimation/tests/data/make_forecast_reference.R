# Writes ../programs/_forecast_reference.prg: forecasts of ls_small.csv's Y
# from R. Run from this folder:  Rscript make_forecast_reference.R
#  - static: lm(Y ~ X1 + X2) over observations 1-20, predicted over 1-25
#    with the forecast standard error sqrt(se.fit^2 + sigma^2);
#  - dynamic: lm(Y ~ Y(-1) + X1) over 2-20, then from 21 on each forecast
#    feeds the next one's lagged Y (a recursive loop).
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
writeLines(out, "../programs/_forecast_reference.prg")
