# The one-way random-effects fits of est_panel_random_effects.prg against R's
# plm 2.6 (Debian r-cran-plm), run by hand from the source root:
#   Rscript estimation/tests/data/check_panel_re_plm.R
# It rebuilds the page of _panel_estimation_page.prg, fits plm's "swar",
# "walhus" and "amemiya" random effects balanced and with the four
# observations dropped, and compares them with the values that
# make_panel_estimates.py wrote into _panel_estimates_reference.prg.
#
# Two conventions differ and are taken into account:
# - plm scales the coefficient covariance by s^2 of the quasi-demeaned
#   regression; ours by the innovation variance of the components. plm's
#   standard errors are rescaled by sqrt(nu / s^2) before they are compared.
# - On a balanced panel plm's "walhus" and "amemiya" divide the quadratic
#   forms by N(T-1) and N rather than by their exact expectations, so they
#   are printed but not compared; on the unbalanced page plm takes the exact
#   expectations, as ours do, and they are compared ("amemiya" there is the
#   within-residual estimator that RANCALC=WK selects).
# Ends with status 1 when a compared value differs by more than 1e-9.
suppressMessages(library(plm))
ref_file <- "estimation/tests/programs/_panel_estimates_reference.prg"
lines <- grep("^scalar ref_", readLines(ref_file), value = TRUE)
ref <- setNames(as.numeric(sub(".*= *", "", lines)), sub("^scalar ref_([^ ]*) .*", "\\1", lines))

obs <- 1:40
cs <- floor((obs - 1) / 8) + 1
per <- 2000 + obs - (cs - 1) * 8
x1 <- 3 * sin(0.7 * obs) + 0.5 * cs
x2 <- cos(1.3 * obs) + 0.1 * (per - 2000)
u <- 0.8 * sin(2.1 * obs * obs)
y <- 1 + 2 * x1 - 0.5 * x2 + sin(1.7 * cs) + 0.5 * cos(0.9 * (per - 2000)) + u
page <- data.frame(cs, per, x1, x2, y)
dropped <- page[!((page$cs == 2 & page$per >= 2007) | (page$cs == 4 & page$per <= 2002)), ]

cases <- list(
  list("swar", "", "resa", TRUE), list("swar", "u", "resa", TRUE),
  list("walhus", "", "rewh", FALSE), list("walhus", "u", "rewh", TRUE),
  list("amemiya", "", "rewk", FALSE), list("amemiya", "u", "rewk", TRUE))
worst <- 0
for (case in cases) {
  data <- if (case[[2]] == "u") dropped else page
  name <- paste0(case[[2]], case[[3]])
  fit <- plm(y ~ x1 + x2, data = pdata.frame(data, index = c("cs", "per")),
             model = "random", random.method = case[[1]])
  nu <- ercomp(fit)$sigma2[["idios"]]
  s2 <- sum(residuals(fit)^2) / df.residual(fit)
  peer <- c(coef(fit), sqrt(diag(vcov(fit)) * nu / s2), nu)
  ours <- ref[paste0(name, c("_b0", "_b1", "_b2", "_s0", "_s1", "_s2", "_nu"))]
  gap <- max(abs(peer - ours) / abs(ours))
  if (case[[4]]) worst <- max(worst, gap)
  cat(sprintf("%-8s %-8s %s largest relative difference %.2g\n", name, case[[1]],
              if (case[[4]]) "compared:" else "not compared:", gap))
}
cat(sprintf("largest compared difference %.2g\n", worst))
quit(status = if (worst > 1e-9) 1 else 0)
