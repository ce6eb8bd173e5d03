#pragma once
// Simulated probabilities of the variance ratio tests: the wild bootstrap of
// the innovations, and the rank, rank score and sign tests whose
// probabilities come from a permutation bootstrap. computeVratio picks the
// case for the view and the panel loop.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace tamrix {

class ILagContext;
class RndGen;
class VratioResult;

// The data the tests transform (dataKind of computeVratio).
namespace vrdata {
inline constexpr int32_t kOriginal = 0;
inline constexpr int32_t kRanks = 1;
inline constexpr int32_t kRankScores = 2;
inline constexpr int32_t kSigns = 3;
}  // namespace vrdata

// How probabilities are found.
namespace vrprob {
inline constexpr int32_t kAsymptotic = 0;
inline constexpr int32_t kWildBootstrap = 1;
inline constexpr int32_t kPermutation = 2;
}  // namespace vrprob

// Wild bootstrap multipliers.
namespace vrdist {
inline constexpr int32_t kTwoPoint = 0;
inline constexpr int32_t kRademacher = 1;
inline constexpr int32_t kNormal = 2;
}  // namespace vrdist

// The tie rules of the ranks: sort order, average, or by position after the
// ties were shuffled with the calling thread's generator.
namespace vrties {
inline constexpr int32_t kSortOrder = 0;
inline constexpr int32_t kAverage = 3;
inline constexpr int32_t kShuffled = 4;
}  // namespace vrties

// The error of an unknown multiplier distribution or bootstrap method.

// Ranks from 1 of values (none missing) under a tie rule, and the tie
// correction sum of t^3 - t over the runs of ties; false with an error
// pending. The tabulation floor installs the ranking at start-up.
using VrRankFunction = bool (*)(std::span<const double> values, int32_t tieRule, std::vector<double>& ranks,
                                double& tieCorrection);
VrRankFunction installVrRankFunction(VrRankFunction function);

// Draws one multiplier per position of `out` from the generator; error 500
// for an unknown distribution.
void drawMultipliers(std::vector<double>& out, int32_t distribution, RndGen& generator);

// Positions 0 .. count-1 that lie within `largestPeriod` before some sample
// position (s - P <= p <= s), ascending, each once.
std::vector<int32_t> markLagWindowPositions(int32_t count, std::span<const int32_t> samplePositions,
                                            int32_t largestPeriod);
// Fisher-Yates with the generator: for a from n down to 2, element a-1
// changes place with element floor(u a).
void shuffleIntsRandom(std::vector<int32_t>& values, RndGen& generator);

// The innovations that are resampled, over the positions start .. last
// (position p is observation start + p): start = max(first observation -
// largest period, lowerBound), last the last observation.
void prepareBootstrapInnovations(std::vector<double>& innovations, std::vector<int32_t>& samplePositions,
                                 std::vector<int32_t>* pairingPositions, int32_t largestPeriod,
                                 std::span<const double> data, std::span<const int32_t> observations,
                                 std::span<const int32_t> pairing, int32_t lowerBound,
                                 const ILagContext* page, int32_t runFlags);

// The ranks, rank scores or signs of the innovations (NA where none).
void rankTransform(std::vector<double>& values, std::vector<int32_t>& samplePositions, int32_t dataKind,
                   int32_t tieRule, int32_t largestPeriod, std::span<const double> data,
                   std::span<const int32_t> observations, int32_t lowerBound, const ILagContext* page,
                   int32_t runFlags);

// What a replication loop draws from and reports.
struct VrBootstrapRun {
  std::span<const int32_t> periods;
  int32_t runFlags = 0;
  int32_t replications = 0;
  RndGen* generator = nullptr;
  bool progress = false;
  const std::string* prefix = nullptr;
  int32_t distribution = vrdist::kTwoPoint;
  // Innovations (wild) or transformed values (permutation) by position,
  // with the sample's positions and the pairing positions.
  std::vector<double> values;
  std::vector<int32_t> samplePositions;
  std::vector<int32_t> pairingPositions;
};

// Runs the replications of the method (wild or permutation; error 500
// otherwise) into the replication matrix (replications x statistics, row by
// row, NA where none; sized here when empty) and stores the probabilities
// of the observed statistics: two-sided for the period z statistics, upper
// tail for the maximum |z| and the Wald statistic, strict comparisons.
void bootstrapProbabilities(VratioResult& result, int32_t computation, int32_t method,
                            const VrBootstrapRun& run, std::vector<double>& replicationMatrix);

// The test of one data set with the probabilities of the method.
void computeVratio(VratioResult& result, int32_t dataKind, int32_t probability,
                   std::span<const int32_t> periods, std::span<const double> data,
                   std::span<const int32_t> observations, std::span<const int32_t> pairing,
                   int32_t lowerBound, const ILagContext* page, int32_t runFlags, int32_t replications,
                   RndGen* generator, std::vector<double>* replicationMatrix, bool progress,
                   const std::string* prefix, int32_t distribution, int32_t tieRule);

}  // namespace tamrix
