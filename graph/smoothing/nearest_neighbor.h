#pragma once
// Nearest-neighbour (locally weighted polynomial) regression of y on x: at
// each evaluation point a weighted least-squares polynomial over the k
// observations nearest in x, with optional tricube weights, bisquare
// robustness passes and thinned evaluation with interpolation between the
// evaluated points. The weighted polynomial fit and the robustness weights
// also serve the global regression line.

#include <cstdint>
#include <span>
#include <utility>
#include <vector>

namespace tamrix {

struct CurveTable;
class LocalRegOptions;

// Rows of (x at each evaluation point in sorted order, fit per span), the
// spans used, and, when fitted is given, one column per span over the rows
// of x (NA at rows left out). observations is narrowed to complete rows;
// error 29 without one.
void computeNearestNeighborFit(CurveTable& result, std::vector<double>& spans, std::span<const double> x,
                               std::span<const double> y, std::vector<int32_t>& observations,
                               const LocalRegOptions& options, CurveTable* fitted);

// The neighbour count of a span over n points: floor(n·span + 0.5) within 1..n.
int32_t neighborCount(double span, int32_t n);
// Marks the last point before each gap of more than spacing along sorted x
// (the first and last always); every point with spacing 0. Returns the count.
int32_t selectEvaluationPoints(std::span<const double> x, std::vector<uint8_t>& evalFlags, double spacing);
// (start, count) of the window around sorted position i: the k nearest in
// x, widened over ties at the edge distance; or positions centred on i.
std::pair<int32_t, int32_t> nearestNeighborWindow(std::span<const double> x, double x0, int32_t k, int32_t i);
std::pair<int32_t, int32_t> symmetricNeighborWindow(int32_t n, int32_t k, int32_t i);
// β (d + 1 coefficients, ascending powers) of y on x over the window,
// weighted by the robustness weights and, with localWeights, the tricube
// of the distance to x0. A near-collinear power is dropped from the highest
// down. β_0 is NA when the window's weight is not positive. Returns the
// coefficients used.
int32_t weightedPolynomialFit(std::span<const double> y, std::vector<double>& beta, std::span<const double> x,
                              std::span<const double> robustWeights, int32_t d, bool localWeights, double x0,
                              int32_t start, int32_t count);
// Bisquare weights of residuals against 6 median absolute residuals; 0 at
// or beyond it and where the residual is NA.
void robustnessWeights(std::span<const double> residuals, std::vector<double>& weights);
// One span's fit over sorted points, written at the marked points and, when
// interpolation is needed, at every point.
void nearestNeighborSmooth(std::span<const double> y, std::vector<double>& fittedAll, std::span<const double> x,
                           const std::vector<uint8_t>& evalFlags, int32_t evaluated, bool needAll, int32_t d,
                           int32_t k, int32_t iterations, bool localWeights, bool symmetric);

}  // namespace tamrix
