# The program loop of program_loop_bench.cpp in R, timed in its own process:
# prints the seconds of one run of the loop (R compiles a top-level loop
# before it runs it) and fails on a wrong sum. A second argument of 2 adds
# a second statement to the body, which subtracts what the first adds; one
# of "while" makes it a while loop that steps its own counter; one of "if"
# puts the statement in an if block that skips the first five terms; one of
# "sqrt" sums the square roots, 2/3 n^(3/2) + n^(1/2)/2 + zeta(-1/2) within
# 10^-3; one of "element" reads the terms from a vector of 1 to n; one of
# "elementwrite" writes each term to a vector as well; one of "logged" writes
# a line to a file at each pass, as a program's log of its statements holds;
# one of "call" adds each term in a function it calls.
args <- commandArgs(trailingOnly = TRUE)
n <- if (length(args) > 0) as.integer(args[1]) else 1000000L
form <- if (length(args) > 1) args[2] else "1"
statements <- if (form == "2") 2L else 1L
s <- 0
u <- 0
if (form == "while") {
  i <- 0
  t <- system.time(while (i < n) {
    i <- i + 1
    s <- s + i
  })[["elapsed"]]
} else if (form == "if") {
  t <- system.time(for (i in 1:n) {
    if (i > 5) s <- s + i
  })[["elapsed"]]
} else if (form == "element") {
  x <- as.numeric(1:n)
  t <- system.time(for (i in 1:n) s <- s + x[i])[["elapsed"]]
} else if (form == "elementwrite") {
  x <- numeric(n)
  t <- system.time(for (i in 1:n) {
    x[i] <- i
    s <- s + i
  })[["elapsed"]]
  if (sum(x) != n * (n + 1) / 2) quit(status = 1)
} else if (form == "logged") {
  log <- tempfile()
  t <- system.time({
    con <- file(log, open = "w")
    for (i in 1:n) {
      s <- s + i
      cat("!S successfully computed\n", file = con)
    }
    close(con)
  })[["elapsed"]]
  if (length(readLines(log)) != n) quit(status = 1)
  unlink(log)
} else if (form == "call") {
  add <- function(k) s <<- s + k
  t <- system.time(for (i in 1:n) add(i))[["elapsed"]]
} else if (form == "sqrt") {
  t <- system.time(for (i in 1:n) s <- s + sqrt(i))[["elapsed"]]
} else if (statements == 2L) {
  t <- system.time(for (i in 1:n) {
    s <- s + i
    u <- u - i
  })[["elapsed"]]
} else {
  t <- system.time(for (i in 1:n) s <- s + i)[["elapsed"]]
}
skipped <- if (form == "if") 15 else 0
if (form == "sqrt") {
  if (abs(s - (2 / 3 * n^1.5 + sqrt(n) / 2 - 0.2078862250607981)) > 1e-3) quit(status = 1)
} else if (s != n * (n + 1) / 2 - skipped || (statements == 2L && u != -s)) {
  quit(status = 1)
}
cat(max(t, 1e-6), "\n")
