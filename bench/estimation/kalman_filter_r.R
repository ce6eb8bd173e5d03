# The log likelihood of the local level (signal variance 15099, level
# variance 1469.1) through KalmanLike on the n doubles of a file, the first
# level's prior N(0, 1e7): prints the median seconds of three runs, the log
# likelihood and the bytes the run added to the process's peak memory. A
# timing of fewer than 10^6 observations repeats the call to that many.
# Usage: Rscript kalman_filter_r.R FILE N
args <- commandArgs(trailingOnly = TRUE)
n <- as.integer(args[2])
y <- readBin(args[1], "double", n)
peak <- function() {
  s <- readLines("/proc/self/status")
  as.numeric(sub("[^0-9]*([0-9]+).*", "\\1", s[grep("^VmHWM", s)])) * 1024
}
mod <- list(Z = 1, a = 0, P = matrix(1e7), T = matrix(1), V = matrix(1469.1), h = 15099, Pn = matrix(1e7))
before <- peak()
r <- KalmanLike(y, mod, nit = 0L, update = FALSE)
grown <- peak() - before
reps <- max(1L, 1000000L %/% n)
times <- sapply(1:3, function(i) {
  system.time(for (k in seq_len(reps)) KalmanLike(y, mod, nit = 0L, update = FALSE))[["elapsed"]] / reps
})
# KalmanLike reports 0.5 (log s2 + sum log F / n) with s2 = sum v^2 / F / n.
logl <- -0.5 * (n * log(2 * pi) + (2 * r$Lik - log(r$s2)) * n + r$s2 * n)
cat(sort(times)[2], sprintf("%.17g", logl), grown, "\n")
