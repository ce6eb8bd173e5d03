#pragma once
// The regularised incomplete beta function I_x(a, b), its inverse in x and the
// beta distribution built on them. Conventions as in normal.h.

#include <cstdint>

namespace tamrix {

// The continued fraction of I_x(a, b) without its prefactor:
// I_x(a, b) = x^a (1 - x)^b / (a B(a, b)) times this value. It converges
// quickly for x < (a + 1)/(a + b + 2). NA with error 63 when it does not.
double betaContinuedFraction(double x, double a, double b);

// I_x(a, b), or 1 - I_x(a, b) computed directly when `upper` is non-zero.
double incompleteBetaRatio(double x, double a, double b, int32_t upper);

// x with I_x(a, b) = p. For p > 1/2 the problem is mirrored (I_x(b, a) =
// 1 - p is solved, which keeps digits near x = 1): when `mirrored` is given
// it receives 1 in that case and the mirrored solution 1 - x is returned,
// else x itself.
double inverseIncompleteBeta(double p, double a, double b, int32_t* mirrored = nullptr);

double betaDensity(double x, double a, double b);
double betaCdf(double x, double a, double b);
double betaQuantile(double p, double a, double b);
// A draw by inversion at one uniform of the calling thread's generator.
double betaRandom(double a, double b);

}  // namespace tamrix
