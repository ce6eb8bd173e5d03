# The program loop of program_loop_bench.cpp in R, timed in its own process:
# prints the seconds of one run of the loop (R compiles a top-level loop
# before it runs it) and fails on a wrong sum.
args <- commandArgs(trailingOnly = TRUE)
n <- if (length(args) > 0) as.integer(args[1]) else 1000000L
s <- 0
t <- system.time(for (i in 1:n) s <- s + i)[["elapsed"]]
if (s != n * (n + 1) / 2) quit(status = 1)
cat(max(t, 1e-6), "\n")
