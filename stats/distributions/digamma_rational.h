#pragma once
// psi(x) = d log Gamma(x) / dx by W. J. Cody's rational Chebyshev
// approximations (the PSI routine of his SPECFUN package), the companion of
// logGammaRational in the multivariate log densities. Unlike digamma() of
// gamma_family.h it takes every real argument, by reflection below 0.5.

namespace tamrix {

// +infinity for x <= -4.5e15, at a non-positive integer and for tiny
// non-positive x; -infinity for 0 < x < 2.23e-308; NA for NA.
double digammaRational(double x);

}  // namespace tamrix
