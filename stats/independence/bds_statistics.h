#pragma once
// The BDS statistics of one series: epsilon by one of four rules, the
// statistics W_m, their standard errors and z-statistics for m = 2 .. M, and
// probabilities by resampling the series.

#include <cstdint>
#include <span>
#include <vector>

#include "stats/independence/bds_pair_counts.h"

namespace tamrix {

// How epsilon is chosen; the values are the ids of the dialog's radios.
namespace bdsmethod {
inline constexpr int32_t kFractionOfPairs = 2530;
inline constexpr int32_t kStandardDeviations = 2531;
inline constexpr int32_t kFractionOfRange = 2532;
inline constexpr int32_t kFixedValue = 2533;
}  // namespace bdsmethod

// The share of pairs that the fraction-of-pairs search may miss its target by.
inline constexpr double kBdsPairShareTolerance = 0.005;

// Epsilon for the method and its value over x (time order) with sortedIndex
// ordering x ascending; 0 for an unknown method.
double bdsEpsilon(int32_t method, double value, std::span<const double> x,
                  std::span<const int32_t> sortedIndex);

// The epsilon at which about `fraction` of the distinct pairs are within
// epsilon: 0 when no pair is wanted, the range when all are.
double bdsEpsilonForPairFraction(std::span<const double> x, std::span<const int32_t> sortedIndex,
                                 double fraction);

// The number of distinct pairs within epsilon (ascending walk, for the search).
int64_t bdsPairsWithin(std::span<const double> x, std::span<const int32_t> sortedIndex, double epsilon);

// 3(M-1) values in three blocks for m = 2 .. M: W_m, s_m and z_m (NA where
// s_m is 0), from the counts of n observations.
std::vector<double> bdsStatistics(int32_t n, int32_t maxDimension, const BdsPairCounts& counts);

// One full computation: epsilon, counts and statistics. False after a break.
struct BdsComputation {
  double epsilon = 0.0;
  BdsPairCounts counts;
  std::vector<double> statistics;
};
[[nodiscard]] bool computeBds(std::span<const double> x, std::span<const int32_t> sortedIndex,
                              int32_t maxDimension, int32_t method, double value, int64_t budget,
                              BdsComputation& out);

// Bootstrap probabilities of the W_m (M-1 values, NA where the series' own
// z is NA or no repetition is valid): each repetition redraws n
// observations with replacement from the calling thread's generator. The
// status line follows the repetitions; false after a user break.
[[nodiscard]] bool bdsBootstrapProbabilities(std::span<const double> x, int32_t maxDimension, int32_t method,
                                             double value, int32_t repetitions,
                                             std::span<const double> statistics,
                                             std::vector<double>& probabilities);

}  // namespace tamrix
