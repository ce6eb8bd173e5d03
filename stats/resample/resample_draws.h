#pragma once
// The random draws of the bootstrap: indices drawn with replacement (plain,
// weighted or in blocks of consecutive observations), random integers and
// permutations, and the group-by-group plan that the resampling of series,
// groups and matrices fills its output from. Every draw takes the caller's
// generator and reseeds it only for a seed other than -1, so a procedure
// that passes -1 follows the state the user set with RNDSEED.

#include <cstdint>
#include <span>
#include <vector>

namespace tamrix {

class RndGen;

// The seed that leaves the generator as it is.
inline constexpr int32_t kKeepSeed = -1;

// The smallest k with u <= cum[k] (cum read through weightIndex when it is
// not empty, cum[weightIndex[k]]); the last position when u exceeds every
// entry, as rounding of the last sum can make it. cum must be ascending.
[[nodiscard]] int32_t searchCumulative(double u, std::span<const double> cumWeights,
                                       std::span<const int32_t> weightIndex = {});

// out[i] = source[floor(n u)] for n source entries, or source[k] for the k
// that searchCumulative gives when cumWeights is not empty (one weight per
// source entry).
void drawWithReplacement(std::span<int32_t> out, std::span<const int32_t> source, RndGen& generator,
                         int32_t seed, std::span<const double> cumWeights = {},
                         std::span<const int32_t> weightIndex = {});

// out[i] = floor((maxValue + 1) u), or the weighted position.
void drawIntegers(std::span<int32_t> out, int32_t maxValue, RndGen& generator, int32_t seed,
                  std::span<const double> cumWeights = {}, std::span<const int32_t> weightIndex = {});

// Runs of blockLength consecutive values h, h+1, ... from starts h drawn
// from source (by weight when given); the last run is cut to the positions
// remaining. A block length of 1 or less is drawWithReplacement.
void drawBlocks(std::span<int32_t> out, int32_t blockLength, std::span<const int32_t> source, RndGen& generator,
                int32_t seed, std::span<const double> cumWeights = {},
                std::span<const int32_t> weightIndex = {});

// out becomes source in the order of a Fisher-Yates shuffle (for a from n
// down to 2, element a-1 swapped with element floor(u a)); out must hold as
// many entries as source.
void shuffleCopy(std::span<int32_t> out, std::span<const int32_t> source, RndGen& generator, int32_t seed);

// count entries drawn by drawWithReplacement or drawIntegers into a vector
// of their own, for estimators that bootstrap their own data.
[[nodiscard]] std::vector<int32_t> allocDrawIndices(int32_t count, std::span<const int32_t> source,
                                                    RndGen& generator, int32_t seed,
                                                    std::span<const double> cumWeights = {},
                                                    std::span<const int32_t> weightIndex = {});
[[nodiscard]] std::vector<int32_t> allocDrawIntegers(int32_t count, int32_t maxValue, RndGen& generator,
                                                     int32_t seed, std::span<const double> cumWeights = {},
                                                     std::span<const int32_t> weightIndex = {});

// Observations split into groups (cross-sections, or one group), each in
// observation order.
using ObservationGroups = std::vector<std::vector<int32_t>>;

// Per group, the running sums of its weights divided by the group's total,
// so every group ends at 1. weights holds one value per observation number
// that the groups name. Errors: an NA weight 52, a negative one 1901, a
// group total of 0 640 ("in any group" when there are two groups or more).
// Empty after an error.
[[nodiscard]] std::vector<std::vector<double>> groupCumulativeWeights(std::span<const double> weights,
                                                                      const ObservationGroups& groups);

// For every output group, the position of the input group with the same
// key, or -1. Both key lists ascend.
[[nodiscard]] std::vector<int32_t> matchGroupKeys(std::span<const int32_t> outputKeys,
                                                  std::span<const int32_t> inputKeys);

// The checks before a permutation or a block bootstrap, for output groups
// numbered from 1: a permutation may not fill more observations than its
// input group has (29), a block bootstrap fills consecutive observations
// only (1056). False with the error set at the first failure.
[[nodiscard]] bool checkResampleGroups(bool withoutReplacement, bool blocks, const ObservationGroups& output,
                                       const ObservationGroups& input, std::span<const int32_t> map);

// Block starts of length `blockLength`: the observations p[i] of the input
// list with p[i + b - 1] - p[i] = b - 1. Error 29 when none is left.
[[nodiscard]] std::vector<int32_t> excludeIncompleteBlocks(std::span<const int32_t> indices,
                                                           int32_t blockLength);

// What resampleGroups draws: for every output group, the input observation
// that fills each of its observations (in order), empty for a group with no
// input group.
struct ResamplePlan {
  ObservationGroups drawn;
};

// Draws every output group from its matched input group: with replacement
// by drawBlocks (block length 1: independent draws) with the group's own
// cumulative weights when given, without by shuffleCopy (the first m of
// the shuffled input). Stops with what it has when an error, such as the
// user's break, is pending.
[[nodiscard]] ResamplePlan resampleGroups(bool withReplacement, const ObservationGroups& output,
                                          const ObservationGroups& input, std::span<const int32_t> map,
                                          int32_t blockLength,
                                          const std::vector<std::vector<double>>& cumWeights,
                                          RndGen& generator, int32_t seed);

}  // namespace tamrix
