# Kernel density references from R's density() for the kernel density tests.
#
# The sample is the tests' kSample without its NA (14 values); each kernel
# is evaluated at bandwidth h = 1.5 in the engine's units, where a bounded
# kernel's support is [-h, h]. R's bw is the kernel's standard deviation, so
# bw = h times the standard deviation of the unit kernel: 1/sqrt(5)
# (epanechnikov), 1/sqrt(3) (rectangular), 1/sqrt(6) (triangular), 1/sqrt(7)
# (biweight), 1 (gaussian), sqrt(1 - 8/pi^2) (optcosine, the kernel
# pi/4 cos(pi u / 2)). The triweight kernel has no counterpart in R.
# density() works on a fine grid (2^16 points over [-5, 17]); its value is
# interpolated at x = 1.0, 1.25, ..., 11.0, leaving out the points within
# 0.02 of a kink of a bounded kernel (x_i +- h), where the binned estimate
# rounds the corner.
#
# Run: Rscript make_kernel_density_r.R > kernel_density_r.txt
x <- c(2.1, 3.4, 3.9, 4.4, 5.0, 5.2, 5.8, 6.1, 6.9, 7.7, 8.3, 9.6, 4.9, 5.5)
h <- 1.5
kernels <- list(
  list(code = 0, name = "epanechnikov", sd = 1 / sqrt(5), bounded = TRUE),
  list(code = 1, name = "rectangular", sd = 1 / sqrt(3), bounded = TRUE),
  list(code = 2, name = "triangular", sd = 1 / sqrt(6), bounded = TRUE),
  list(code = 3, name = "biweight", sd = 1 / sqrt(7), bounded = TRUE),
  list(code = 5, name = "gaussian", sd = 1, bounded = FALSE),
  list(code = 6, name = "optcosine", sd = sqrt(1 - 8 / pi^2), bounded = TRUE))
at <- seq(1, 11, by = 0.25)
cat("# code x density (R", paste(R.version$major, R.version$minor, sep = "."), "density())\n")
for (k in kernels) {
  d <- density(x, bw = h * k$sd, kernel = k$name, n = 2^16, from = -5, to = 17)
  kinks <- c(x - h, x + h, x)
  for (p in at) {
    if (k$bounded && min(abs(p - kinks)) < 0.02) next
    cat(k$code, sprintf("%.2f", p), sprintf("%.10g", approx(d$x, d$y, xout = p)$y), "\n")
  }
}
