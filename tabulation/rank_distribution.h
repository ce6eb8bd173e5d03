#pragma once
// Helpers of the rank and empirical-distribution operations of a sort
// (multi_key_sort.h): probability transforms, the order statistics around
// a fractional position, and the averaging of a shifted histogram.

#include <cstdint>

namespace tamrix {

class DblVector;

// A probability through a transform: 0 the standard normal quantile, 1 p
// itself, 2 -log(1 - p), 3 log(-log(1 - p)), 4 log(-log(p)), 5 log(p / (1 -
// p)). NA gives NA; p outside [0, 1] is error 605, a log of 0 error 60, an
// unknown code error 500, each NA.
double probabilityTransform(int32_t transform, double p);

// Locates the 1-based fractional position x among order statistics 0 ..
// last: low and high indexes and the fraction to interpolate with (x[low] (1
// - frac) + frac x[high]). With cumulative frequency weights (ascending, one
// per order statistic) the indexes follow the weights. 0, or -1 for x NA,
// x not positive (error 603) or last below 0.
int32_t orderStatisticBracket(double x, int32_t last, int32_t& low, int32_t& high, double& frac,
                              const DblVector* cumulativeWeights);

// The average shifted histogram: the counts of a fine grid (m fine bins per
// output bin, one output bin's worth of empty fine bins in front) averaged
// into out's bins. Stops on a pending error or a user break.
void ashAverage(DblVector& out, const DblVector& fineCounts, int32_t m);

}  // namespace tamrix
