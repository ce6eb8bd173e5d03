# Seconds per lm.fit of an n x k least-squares problem like the one of
# ls_equation_bench.cpp (an intercept and k - 1 standard normal columns, y
# from coefficients 1..k plus noise): the median of three runs, printed alone.
# Usage: Rscript ls_equation_r.R N K
args <- as.integer(commandArgs(trailingOnly = TRUE))
n <- args[1]
k <- args[2]
set.seed(17)
x <- cbind(1, matrix(rnorm(n * (k - 1)), n, k - 1))
y <- drop(x %*% seq_len(k)) + rnorm(n)
times <- sapply(1:3, function(i) system.time(lm.fit(x, y))[["elapsed"]])
cat(sort(times)[2], "\n")
