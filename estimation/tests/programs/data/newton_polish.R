# The Newton polish the reference scripts beside this file share (source it
# from this folder): from p, 20 Newton steps on central differences of the
# summed log likelihood ll (steps 1e-4, then 1e-5 of the coefficients'
# scale, at least 1e-2), until the gradient is at its rounding; Nelder-Mead
# from the result must not find a higher value.
polish <- function(p, ll) {
  for (i in 1:20) {
    k <- length(p)
    hs <- (if (i <= 10) 1e-4 else 1e-5) * pmax(abs(p), 1e-2)
    g <- numeric(k)
    H <- matrix(0, k, k)
    for (u in 1:k) {
      eu <- replace(numeric(k), u, hs[u])
      g[u] <- (ll(p + eu) - ll(p - eu)) / (2 * hs[u])
      for (v in 1:k) {
        ev <- replace(numeric(k), v, hs[v])
        H[u, v] <- (ll(p + eu + ev) - ll(p + eu - ev) - ll(p - eu + ev) + ll(p - eu - ev)) / (4 * hs[u] * hs[v])
      }
    }
    p <- p - solve(H, g)
  }
  nm <- optim(p, function(q) -ll(q), control = list(reltol = 1e-16, maxit = 20000))
  stopifnot(-nm$value <= ll(p) + 1e-9)
  p
}
