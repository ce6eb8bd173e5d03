#pragma once
// The modified Bessel functions of the first kind I and of the second kind K
// for a run of orders alpha, alpha + 1, ..., alpha + n - 1 (0 <= alpha < 1),
// plain or exponentially scaled (e^-x I(x), e^x K(x)), by W. J. Cody's
// RIBESL and RKBESL with their constants for IEEE doubles, and the value of
// one order built on them. Conventions as in normal.h.

#include <cstdint>

namespace tamrix {

class DblVector;

// Fill element k of v with I or K of order alpha + k at x, n being v's
// length. They return how many elements are accurate: n when all are, fewer
// when the higher orders lost accuracy (those hold approximations or 0; for
// K, when they would overflow, and they hold the ratios K(k) / K(k - 1)), a
// negative count when the arguments were refused (-1 from K when even its
// first orders overflow). I refuses (v all NA) a
// negative or NA x or alpha, alpha >= 1, and x above 709 (1e4 when scaled).
// K fills v with NA first and raises 603 for x <= 0 or 605 for alpha outside
// [0, 1]; it refuses alpha = 1 and, unscaled, x above 705.342.
int32_t besselISequence(double alpha, double x, int32_t scaled, DblVector& v);
int32_t besselKSequence(double alpha, double x, int32_t scaled, DblVector& v);

// I or K ('I' or 'K') of order n >= 0 at x > 0, scaled when `scaled` is not
// 0, through the sequence of orders frac(n) ... n. K whose sequence stops
// short, where the value would pass the largest double, is +infinity; I
// whose value lies below the normal doubles is 0; neither raises an error.
// Error 63 when the order otherwise lost accuracy; the value is still
// returned.
double besselValue(double n, double x, double scaled, int32_t kind);
double besselIValue(double n, double x, double scaled);
double besselKValue(double n, double x, double scaled);

}  // namespace tamrix
