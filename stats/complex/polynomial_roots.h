#pragma once
// Roots of complex polynomials by Laguerre's method with deflation and
// polishing (the laguer and zroots routines of Numerical Recipes in C, 2nd
// edition, in double precision). Coefficient a[j] multiplies x^j.

#include <cstdint>
#include <span>

#include "stats/complex/complex.h"

namespace tamrix {

// Improves the root estimate x of the polynomial a[0 .. m] (a.size() is
// m + 1) in place and stores the iterations used. Stops at once when an
// error is pending; after 80 iterations without convergence it sets the
// silent error 999.
void laguerreRoot(std::span<const Complex> a, Complex& x, int32_t& iterations);

// All m = a.size() - 1 roots (1 <= m <= 99) into roots[1 .. m] (roots has
// m + 1 elements; element 0 is not used), sorted by increasing real part,
// equal real parts keeping the order found. Imaginary parts within 4e-6 of
// the real part's magnitude are taken as 0. With `polish`, each root is
// improved on the undeflated polynomial. Stops when an error is pending,
// keeping the roots already stored.
void polynomialRoots(std::span<const Complex> a, std::span<Complex> roots, bool polish);

}  // namespace tamrix
