#pragma once
// The standard bivariate normal distribution function.
#include <cstdint>

namespace tamrix {

// P(X < a, Y < b) for standard normals with correlation rho, by Genz's
// Gauss-Legendre form of the Drezner-Wesolowsky integral (accurate to about
// 1e-15). NA when an argument is NA or when |rho| >= 1.
double bivariateNormalCdf(double a, double b, double rho);

}  // namespace tamrix
