# The peer of the two-key SORT benchmark: R's order() of 10^6 rows by a key
# of 1,000 values with ties and a second key of distinct values, and the
# columns taken in that order, as SORT leaves a page's series. Prints the
# seconds of the order, those of the order with the reordering, and 1 when
# the result is sorted (0 otherwise).
set.seed(5)
n <- 1e6
a <- floor(runif(n) * 1000)
b <- runif(n)
ordered <- system.time(o <- order(a, b))[["elapsed"]]
moved <- system.time({a2 <- a[o]; b2 <- b[o]})[["elapsed"]]
sorted <- !is.unsorted(a2) && all(diff(b2)[diff(a2) == 0] >= 0)
cat(max(ordered, 1e-6), ordered + moved, as.integer(sorted), "\n")
