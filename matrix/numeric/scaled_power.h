#pragma once
// The power c*a^b that matrix objects use to scale by a vector raised to a
// power, with the common exponents computed directly rather than through pow.

namespace tamrix {

// c*a^b: a*c for b = 1, c/a for -1, a*(a*c) for 2, c/(a*a) for -2, c*sqrt(a)
// for 0.5, c/sqrt(a) for -0.5, and pow(a, b)*c otherwise.
[[nodiscard]] double scaledPower(double a, double b, double c);

}  // namespace tamrix
