#pragma once
// Numeric helpers of the matrix objects' decompositions; the decompositions
// themselves are members of the matrix classes.

namespace tamrix {

// The machine epsilon of doubles, 2^-52: the default relative tolerance of
// the symmetric generalised inverse.
double machineEpsilon();

// sqrt(a^2 + b^2) without destructive overflow or underflow.
double safeHypotenuse(double a, double b);

}  // namespace tamrix
