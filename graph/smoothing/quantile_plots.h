#pragma once
// The point pairs of quantile-quantile plots: the empirical quantiles of
// two columns against each other, those of a column against a fitted
// theoretical distribution, and the symmetry plot of a column (distances
// below the median against those above it); each with the intercept and
// slope of its reference line on request.

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace tamrix {

struct CurveTable;
class QuantileEmpiricalOptions;
class QuantileTheoryOptions;

// K = min(n_a, n_b) rows of (quantile of a, quantile of b) at the method's
// plotting positions for K, from sorted values; with the line flag, the
// line of b on the pairs (NA coefficients below 2 rows, unchanged when the
// first column has no variance).
void fillQuantilePairs(CurveTable& points, std::array<double, 2>* coefficients, std::span<const double> a,
                       std::span<const double> b, int32_t method, bool lineFlag);
void computeEmpiricalQQ(CurveTable& points, std::array<double, 2>& coefficients, std::span<const double> x,
                        std::span<const double> y, std::span<const int32_t> observations,
                        const QuantileEmpiricalOptions& options);
// Error 700 with the distribution's name when the fit fails; observations
// with no theoretical quantile (a plotting position of 0 or 1) are dropped.
void computeTheoreticalQQ(CurveTable& points, std::array<double, 2>& coefficients,
                          std::vector<double>& parameterValues, std::vector<std::string>& parameterNames,
                          std::span<const double> column, std::vector<int32_t>& observations,
                          const QuantileTheoryOptions& options);
// floor(n/2 + 0.5) rows of (m - x_(i), x_(n+1-i) - m) about the median m;
// the line is (0, 1).
void computeSymmetryPlot(CurveTable& points, std::array<double, 2>& coefficients, std::span<const double> column,
                         std::span<const int32_t> observations, bool lineFlag);

}  // namespace tamrix
