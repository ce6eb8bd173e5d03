#pragma once
// Fits over all observations of a pair: the regression line of y on x after
// the line's transformations (or a polynomial in x), optionally made robust
// by bisquare reweighting; and the means and covariance matrix that the
// orthogonal regression and the confidence ellipses draw from.

#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace tamrix {

class GlobalRegOptions;

// The coefficients in ascending powers (β_0 first) in the transformed
// coordinates; a polynomial of degree 0 gives (β_0, 0) so that a line can
// still be drawn. observations is narrowed to complete rows; error 29
// without one, or when no row survives its transformations (a logarithm
// of a value that is not positive, for instance).
void fitGlobalRegression(std::vector<double>& coefficients, std::span<const double> x, std::span<const double> y,
                         std::vector<int32_t>& observations, const GlobalRegOptions& options);
// β (d + 1 coefficients) of the polynomial regression of y on x, with the
// given robustness passes, and, when fitted is given, its values at every
// x. Error 16 when x and y differ in length.
void fitPolynomial(std::span<const double> y, std::vector<double>* fitted, std::vector<double>& beta,
                   std::span<const double> x, int32_t d, int32_t iterations);
// The pair's means (x, y) and packed covariance (var x, cov xy, var y), all
// with divisor n - 1, over complete rows; returns n. NA everywhere, and
// error 29, without a complete row.
int32_t computeBivariateMoments(std::array<double, 2>& means, std::array<double, 3>& covariance,
                                std::span<const double> x, std::span<const double> y,
                                std::vector<int32_t>& observations);

}  // namespace tamrix
