# The peer of the LOGL GARCH(1,1) benchmark: the likelihood the program's
# LOGL object writes (e = y - c1, h = c2 + c3 e(-1)^2 + c4 h(-1) from the
# second observation, with e(1) = 0 and h(1) given), maximised by maxLik's
# default Newton-Raphson with numeric derivatives from the same start.
# Prints the seconds of the fit, the log likelihood and the four
# coefficients.
#
# Usage: Rscript logl_garch_maxlik.R FILE.csv H1 C1 C2 C3 C4
suppressMessages(library(maxLik))
args <- commandArgs(trailingOnly = TRUE)
y <- read.csv(args[1])[[1]]
h1 <- as.numeric(args[2])
start <- as.numeric(args[3:6])
n <- length(y)
loglik <- function(b) {
  e <- c(0, y[-1] - b[1])
  drive <- b[2] + b[3] * e[-n]^2
  h <- c(h1, stats::filter(drive, b[4], method = "recursive", init = h1))
  if (any(!is.finite(h)) || any(h <= 0)) return(NA)
  -0.5 * log(2 * pi) - 0.5 * log(h[-1]) - 0.5 * e[-1]^2 / h[-1]
}
took <- system.time(fit <- maxLik(loglik, start = start))[["elapsed"]]
b <- coef(fit)
cat(format(c(max(took, 1e-6), as.numeric(logLik(fit)), b), digits = 17), "\n")
