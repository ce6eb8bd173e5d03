#pragma once
// Complex numbers for the ARMA views (roots of lag polynomials, their
// inverses, spectra) with the missing-value rules: an operand with an NA part
// sets error 469 and gives (NA, NA); while an error is pending every
// operation gives (NA, NA) without a new error.

namespace tamrix {

struct Complex {
  double re = 0.0;
  double im = 0.0;
};

Complex makeComplex(double re, double im);
// (s re, s im) for a real s, with no NA test.
Complex scaleComplex(double s, Complex z);

// True while an error is pending; else, for a z with an NA part, sets error
// 469 and gives true; else false.
bool complexIsInvalid(Complex z);

Complex complexAdd(Complex a, Complex b);
Complex complexSubtract(Complex a, Complex b);
// Error 60 and (NA, NA) when a part of either factor exceeds 1e100 in
// magnitude.
Complex complexMultiply(Complex a, Complex b);
// Smith's method; a zero divisor is not tested for.
Complex complexDivide(Complex a, Complex b);
Complex complexReciprocal(Complex z);
// The modulus without overflow; NA for an invalid z.
double complexAbs(Complex z);
// The principal square root.
Complex complexSqrt(Complex z);

}  // namespace tamrix
