#pragma once
// The curves of the distribution layers and the distribution matrix of one
// data column: the histogram family with its bin width and anchor, the
// density of a theoretical distribution fitted to the data, and the
// empirical CDF, survivor, log-survivor and quantile functions with their
// pointwise Wilson score bands.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace tamrix {

struct CurveTable;
class HistogramOptions;
class TheoryDistOptions;
class EmpiricalDistOptions;

// Histogram rows (lower edge, upper edge, height) or polygon rows (x,
// height), scaled to frequency, density or relative frequency;
// anchorStep gets (anchor, bin width). Errors: 29 without a value, 713 for
// a width that is NA or not positive, 500 for an unknown rule or kind.
void computeHistogramCurve(CurveTable& curve, std::vector<double>& anchorStep, std::span<const double> column,
                           std::vector<int32_t>& observations, const HistogramOptions& options);
// Rows (x, density) over the distribution's plotting range for the data,
// 201 points (the uniform's four corners of its box); the fitted parameter
// values and names. Error 700 with the distribution's name when the fit fails.
void computeTheoreticalDensity(CurveTable& curve, std::vector<double>& parameterValues,
                               std::vector<std::string>& parameterNames, std::span<const double> column,
                               std::vector<int32_t>& observations, const TheoryDistOptions& options);
// One row per distinct value: (value, probability) for the CDF, survivor
// and log survivor, (probability, value) for the quantile function; with a
// band, rows (curve column 1, lower, upper). Error 605 for a band level that
// is no probability (the band stays NA).
void computeEmpiricalDistribution(CurveTable& curve, std::span<const double> column,
                                  std::vector<int32_t>& observations, const EmpiricalDistOptions& options,
                                  CurveTable* band);
// The Wilson score interval of x successes in n at the normal quantile z.
void wilsonInterval(double x, double n, double z, double z2, double& lower, double& upper);

}  // namespace tamrix
