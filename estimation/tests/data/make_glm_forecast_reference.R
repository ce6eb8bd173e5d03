# Writes ../programs/_glm_forecast_reference.prg: a Poisson GLM with a log
# exposure offset fitted by R's glm over observations 1-25 of 30, and R's
# predict.glm at all 30 (the last five beyond the estimation sample), on the
# response scale (the means) and the link scale (the index, offset
# included). Scalars ref_glm_mu<t> and ref_glm_eta<t>.
# usage: Rscript make_glm_forecast_reference.R
set.seed(12)
n <- 30
x <- round(runif(n), 4)
z <- round(rnorm(n), 4)
e <- round(runif(n, 1, 3), 4)
y <- rpois(n, e * exp(0.3 + 0.8 * x - 0.4 * z))
d <- data.frame(y = y, x = x, z = z, e = e)
fit <- glm(y ~ x + z + offset(log(e)), family = poisson, data = d, subset = 1:25,
           control = glm.control(epsilon = 1e-14, maxit = 100))
mu <- predict(fit, newdata = d, type = "response")
eta <- predict(fit, newdata = d, type = "link")
here <- dirname(sub("--file=", "", grep("--file=", commandArgs(FALSE), value = TRUE)))
out <- file.path(here, "..", "programs", "_glm_forecast_reference.prg")
fmt <- function(v) paste(sprintf("%.17g", v), collapse = ", ")
lines <- c(
  "' A Poisson GLM with the offset log(E), fitted by R's glm over 1-25, and",
  "' R's predict.glm over 1-30 (response and link), written by",
  "' data/make_glm_forecast_reference.R.",
  sprintf("wfcreate u %d", n))
for (v in c("y", "x", "z", "e")) {
  lines <- c(lines, sprintf("vector(%d) v_%s", n, v), sprintf("v_%s.fill %s", v, fmt(d[[v]])),
             sprintf("mtos(v_%s, %s)", v, v))
}
for (t in 1:n) {
  lines <- c(lines, sprintf("scalar ref_glm_mu%d = %.17g", t, mu[t]), sprintf("scalar ref_glm_eta%d = %.17g", t, eta[t]))
}
writeLines(lines, out)
