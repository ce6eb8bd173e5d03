# The log likelihood of the local level of the state-space likelihood row of
# whole_run_bench.cpp through KalmanLike (signal variance 15099, level
# variance 1469.1, the first level's prior N(0, 1e7)), on the same n
# observations, made by the same formulas: a level moved by sines and a
# signal noise of cosines. Prints the median seconds of three calls and the
# log likelihood.
# Usage: Rscript sspace_likelihood_r.R N
n <- as.integer(commandArgs(trailingOnly = TRUE)[1])
t <- seq_len(n - 1)
w <- cumsum(c(0, sqrt(1469.1) * sin(1.234567 * t)))
y <- 1120 + w + sqrt(15099) * cos(0.7654321 * c(0, t))
mod <- list(Z = 1, a = 0, P = matrix(1e7), T = matrix(1), V = matrix(1469.1), h = 15099, Pn = matrix(1e7))
times <- sapply(1:3, function(i) system.time(r <<- KalmanLike(y, mod, nit = 0L, update = FALSE))[["elapsed"]])
# KalmanLike reports 0.5 (log s2 + sum log F / n) with s2 = sum v^2 / F / n.
logl <- -0.5 * (n * log(2 * pi) + (2 * r$Lik - log(r$s2)) * n + r$s2 * n)
cat(max(sort(times)[2], 1e-6), sprintf("%.17g", logl), "\n")
