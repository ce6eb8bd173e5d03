#pragma once
// The regularised lower incomplete gamma function P(a, x), its derivatives in
// x and in the shape a, its inverse in x, and the error function through it.
// Conventions as in normal.h.

#include <cstdint>

namespace tamrix {

// P(a, x) for a > 0, x >= 0.
double incompleteGammaRatio(double a, double x);
// 1 - P(a, x), computed directly so that the upper tail keeps its digits.
double incompleteGammaComplement(double a, double x);

// Derivatives of P (Moore's AS 187) by kind: 1 dP/dx (the gamma density),
// 2 dP/da, 3 d2P/dx2, 4 d2P/dxda, 5 d2P/da2, 6 P itself. Other kinds raise
// error 500.
double incompleteGammaDerivative(double a, double x, int32_t kind);

// x with P(a, x) = p. p = 1 raises error 60; p = 0 gives 0.
double inverseIncompleteGamma(double a, double p);
// x with 1 - P(a, x) = q, the far upper tail kept to its relative accuracy.
// q = 0 raises error 60; q = 1 gives 0.
double inverseIncompleteGammaComplement(double a, double q);

// erf(x) and erfc(x) through P(1/2, x^2).
double errorFunctionByGamma(double x);
double complementaryErrorFunctionByGamma(double x);

}  // namespace tamrix
