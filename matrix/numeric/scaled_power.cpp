/*
 * Compares the exponent with six exact values, so one merely near 2 goes through pow.
 */
#include "matrix/numeric/scaled_power.h"

#include <cmath>

namespace tamrix {

double scaledPower(double a, double b, double c) {
  if (b == 1.0) return a * c;
  if (b == -1.0) return c / a;
  if (b == 2.0) return a * (a * c);
  if (b == -2.0) return c / (a * a);
  if (b == 0.5) return c * std::sqrt(a);
  if (b == -0.5) return c / std::sqrt(a);
  return std::pow(a, b) * c;
}

}  // namespace tamrix
