#pragma once
// log Gamma(x) by W. J. Cody's rational Chebyshev approximations (the ALGAMA
// routine of his SPECFUN package), the form the multivariate log densities
// and the studentized range integrate with.

namespace tamrix {

// NA for NA or x < 0; +infinity for x = 0 and from 2.5599833278516387e305 up;
// -log x for 0 < x <= 2.220446049250313e-16.
double logGammaRational(double x);

}  // namespace tamrix
