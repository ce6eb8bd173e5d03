#pragma once
// Medians and quantiles of observation values, shared by descriptive
// statistics, statistics by classification, box plots, quantile regression
// and the contraction statistics. Every routine works in place on the
// caller's arrays and allocates nothing:
// - the plain routines reorder the array of values itself;
// - the indexed routines reorder only an array of int positions into the
//   values (and into the weights, indexed alike), never the values.
//
// Missing values: the skip-NA forms move only NaN out of the way; infinities
// are ordered values. A presorted call promises that the array (or the index
// array, by the values it names) already ascends, and no selection is done.
// NA comes back wherever no value exists.
//
// Quantile methods are codes 0 to 5 (plottingPositionConstants); the quantile
// at probability p is read at the 1-based fractional position a + b*p of the
// ascending values, interpolating linearly between neighbours. Weighted forms
// use the total weight in place of the count.

#include <cstdint>

namespace tamrix {

// The plotting-position constants (a, b) of a quantile method for a count n:
// 0 rankit (0.5, n), 1 ordinary (0, n), 2 van der Waerden (0, n + 1), 3 Blom
// (0.375, n + 0.25), 4 Tukey (1/3, n + 1/3), 5 Gumbel (1, n - 1); any other
// code gives NA for both, so that every quantile of it is NA.
void plottingPositionConstants(int32_t method, double n, double& a, double& b);
// a + b*p for the method and count.
double quantilePosition(int32_t method, double n, double p);

// Moves every NaN of values[0..n) to the front (or the back) and returns
// their number; the other values may change order.
int32_t partitionValuesByNA(int32_t n, double* values, bool toFront);

// Over values[0..n), which they reorder. quantileOfValues writes the integer
// part of the position to outPosition (when given) when it lies in 1..n.
double medianOfValues(int32_t n, double* values, bool presorted);
double quantileOfValues(int32_t n, double* values, double p, int32_t method, bool presorted,
                        int32_t* outPosition = nullptr);
// NaN values to the front first (their count to naCount when given), then
// the median or quantile of the rest.
double medianOfValuesSkipNA(int32_t n, double* values, int32_t* naCount);
double quantileOfValuesSkipNA(int32_t n, double* values, double p, int32_t method, int32_t* naCount);

// Over values[idx[0..n)], weighted by weights[idx[i]] when weights is not
// null; idx is reordered. A total weight that is not a positive number gives NA.
double medianIndexed(int32_t n, int32_t* idx, const double* values, const double* weights, bool presorted);
double quantileIndexed(int32_t n, int32_t* idx, const double* values, double p, int32_t method,
                       const double* weights, bool presorted);
// The entries whose value is NaN to the front of idx first (their count to
// naCount when given), then the rest as above.
double medianIndexedSkipNA(int32_t n, int32_t* idx, const double* values, const double* weights,
                           int32_t* naCount);
double quantileIndexedSkipNA(int32_t n, int32_t* idx, const double* values, double p, int32_t method,
                             const double* weights, int32_t* naCount);

// The quantiles of m probabilities at once: out[j*stride] receives exactly
// what quantileIndexed gives for probs[j]. Unweighted and not presorted, the
// index array is sorted once when m > 50 or n < 50*m; otherwise each
// probability selects only among the entries earlier selections have not
// already placed, working outwards from the probability nearest 0.5.
void quantilesIndexed(int32_t m, double* out, int32_t stride, int32_t n, int32_t* idx, const double* values,
                      const double* probs, int32_t method, const double* weights, bool presorted);
void quantilesIndexedSkipNA(int32_t m, double* out, int32_t stride, int32_t n, int32_t* idx,
                            const double* values, const double* probs, int32_t method, const double* weights,
                            int32_t* naCount);

}  // namespace tamrix
