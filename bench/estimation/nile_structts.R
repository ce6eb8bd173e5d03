# Seconds of 100 fits of the Nile's local level by StructTS (base R's stats;
# the Nile flow is base R's datasets), the median of three rounds, then the
# estimated variances of the signal and of the level.
# Usage: Rscript nile_structts.R
times <- sapply(1:3, function(i) {
  system.time(for (k in 1:100) fit <- StructTS(Nile, "level"))[["elapsed"]]
})
fit <- StructTS(Nile, "level")
cat(sort(times)[2], sprintf("%.10g", fit$coef[["epsilon"]]), sprintf("%.10g", fit$coef[["level"]]), "\n")
