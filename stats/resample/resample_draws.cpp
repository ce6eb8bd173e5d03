/*
 * Turns uniform draws into positions and positions into observation numbers, with replacement, in
 * blocks or as permutations. The drawing functions reseed at most once and then take their
 * positions from one continuing stream. resampleGroups reseeds once for all groups and hands
 * kKeepSeed down, since passing the seed itself would restart the stream in every group. Group
 * weights become cumulative sums first, which searchCumulative then bisects. Failures are left as
 * the thread's error, with an empty or false result.
 */
#include "stats/resample/resample_draws.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/ui/busy_cursor.h"
#include "runtime/error_codes.h"
#include "runtime/missing_value.h"
#include "runtime/progress_report.h"
#include "runtime/random/random_generator.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "stats/independence/vratio_bootstrap.h"

namespace tamrix {
namespace {

void fail(int32_t code, const std::string& subject, const std::string& detail) {
  threadErrorSetWithTexts(code, vstring(subject.c_str()), vstring(detail.c_str()));
}

void reseed(RndGen& generator, int32_t seed) {
  if (seed != kKeepSeed) generator.seed(seed);
}

// floor(n u) kept below n: u * n can round up to n for u just below 1.
int32_t uniformPosition(RndGen& generator, int32_t n) {
  const auto k = static_cast<int32_t>(std::floor(generator.nextUniform() * n));
  return std::min(k, n - 1);
}

// Either way one position costs exactly one uniform. With weights n is not consulted: the range
// comes from cum or weightIndex, so these must not describe more positions than the source has.
int32_t drawPosition(RndGen& generator, int32_t n, std::span<const double> cum,
                     std::span<const int32_t> weightIndex) {
  if (cum.empty()) return uniformPosition(generator, n);
  return searchCumulative(generator.nextUniform(), cum, weightIndex);
}

}  // namespace

int32_t searchCumulative(double u, std::span<const double> cum, std::span<const int32_t> weightIndex) {
  // With weightIndex given, the result is a position in weightIndex, not the cum entry it points
  // to.
  const auto n = static_cast<int32_t>(weightIndex.empty() ? cum.size() : weightIndex.size());
  if (n == 0) return 0;
  const auto at = [&](int32_t k) { return weightIndex.empty() ? cum[k] : cum[weightIndex[k]]; };
  // Besides catching rounding, this test guarantees u <= at(high) when the bisection starts.
  if (u > at(n - 1)) return n - 1;
  int32_t low = 0;
  int32_t high = n - 1;
  // Sums at positions before low are below u, and the sum at high is at least u. With sums 0.2,
  // 0.5, 1 and u = 0.5, mid 1 sets high to 1, mid 0 sets low to 1, and the result is 1. Ties move
  // high down, so among equal sums the first position wins.
  while (low < high) {
    const int32_t mid = low + (high - low) / 2;
    if (u <= at(mid)) {
      high = mid;
    } else {
      low = mid + 1;
    }
  }
  return low;
}

void drawWithReplacement(std::span<int32_t> out, std::span<const int32_t> source, RndGen& generator,
                         int32_t seed, std::span<const double> cumWeights, std::span<const int32_t> weightIndex) {
  // The reseeding comes before the check for an empty source, so the generator ends in the seeded
  // state even when nothing is drawn. In that case out keeps its contents.
  reseed(generator, seed);
  if (source.empty()) return;
  const auto n = static_cast<int32_t>(source.size());
  for (int32_t& o : out) o = source[drawPosition(generator, n, cumWeights, weightIndex)];
}

void drawIntegers(std::span<int32_t> out, int32_t maxValue, RndGen& generator, int32_t seed,
                  std::span<const double> cumWeights, std::span<const int32_t> weightIndex) {
  reseed(generator, seed);
  if (maxValue < 0) return;
  for (int32_t& o : out) o = drawPosition(generator, maxValue + 1, cumWeights, weightIndex);
}

void drawBlocks(std::span<int32_t> out, int32_t blockLength, std::span<const int32_t> source, RndGen& generator,
                int32_t seed, std::span<const double> cumWeights, std::span<const int32_t> weightIndex) {
  // The seed is passed on before any reseeding here, so it is applied only once.
  if (blockLength <= 1) {
    drawWithReplacement(out, source, generator, seed, cumWeights, weightIndex);
    return;
  }
  reseed(generator, seed);
  if (source.empty()) return;
  const auto n = static_cast<int32_t>(source.size());
  size_t next = 0;
  while (next < out.size()) {
    // One draw serves a whole block. With blockLength 3, five places to fill and starts 7 and 2,
    // out becomes 7, 8, 9, 2, 3.
    const int32_t h = source[drawPosition(generator, n, cumWeights, weightIndex)];
    const auto len = std::min<size_t>(static_cast<size_t>(blockLength), out.size() - next);
    // The values after h are counted up, not looked up in source, so each start must have its
    // whole run available; excludeIncompleteBlocks builds such a list.
    for (size_t j = 0; j < len; ++j) out[next + j] = h + static_cast<int32_t>(j);
    next += len;
  }
}

void shuffleCopy(std::span<int32_t> out, std::span<const int32_t> source, RndGen& generator, int32_t seed) {
  reseed(generator, seed);
  // If out is shorter, only the first n source entries take part in the shuffle, which is not a
  // random choice from all of them.
  const size_t n = std::min(out.size(), source.size());
  // Shuffling a separate copy lets out and source be the same memory.
  std::vector<int32_t> values(source.begin(), source.begin() + static_cast<std::ptrdiff_t>(n));
  shuffleIntsRandom(values, generator);
  std::copy(values.begin(), values.end(), out.begin());
}

std::vector<int32_t> allocDrawIndices(int32_t count, std::span<const int32_t> source, RndGen& generator,
                                      int32_t seed, std::span<const double> cumWeights,
                                      std::span<const int32_t> weightIndex) {
  // A negative count gives an empty vector. The entries start at 0 and stay so when source is
  // empty.
  std::vector<int32_t> out(static_cast<size_t>(std::max(count, 0)));
  drawWithReplacement(out, source, generator, seed, cumWeights, weightIndex);
  return out;
}

std::vector<int32_t> allocDrawIntegers(int32_t count, int32_t maxValue, RndGen& generator, int32_t seed,
                                       std::span<const double> cumWeights, std::span<const int32_t> weightIndex) {
  std::vector<int32_t> out(static_cast<size_t>(std::max(count, 0)));
  drawIntegers(out, maxValue, generator, seed, cumWeights, weightIndex);
  return out;
}

std::vector<std::vector<double>> groupCumulativeWeights(std::span<const double> weights,
                                                        const ObservationGroups& groups) {
  // All groups are checked for missing weights before any is checked for sign, so a missing weight
  // is reported ahead of a negative one. An observation number outside weights counts as missing,
  // which lets the later loops index without checks.
  for (const auto& g : groups) {
    for (int32_t p : g) {
      if (p < 0 || static_cast<size_t>(p) >= weights.size() || isNA(weights[p])) {
        fail(errorcode::kMissingData, std::string(), "in weight series or vector");
        return {};
      }
    }
  }
  for (const auto& g : groups) {
    for (int32_t p : g) {
      if (weights[p] < 0) {
        fail(1901, "Weights", std::string());
        return {};
      }
    }
  }
  std::vector<std::vector<double>> cum;
  cum.reserve(groups.size());
  for (const auto& g : groups) {
    std::vector<double> sums(g.size());
    double total = 0;
    // Each entry stores the running total: weights 1, 3, 4 give 1, 4, 8, and after the division
    // 0.125, 0.5, 1.
    for (size_t k = 0; k < g.size(); ++k) sums[k] = total += weights[g[k]];
    // A group without observations also has total 0 and ends here, which keeps the division below
    // from dividing by zero.
    if (total == 0) {
      fail(640, std::string(), groups.size() >= 2 ? "in any group" : "");
      return {};
    }
    for (double& s : sums) s /= total;
    cum.push_back(std::move(sums));
  }
  return cum;
}

// Walks both lists once, which is why they must ascend. j stays put on a match, so a repeated
// output key finds the same input group: output keys 2, 3, 3, 5 against input keys 1, 3, 5 give
// -1, 1, 1, 2.
std::vector<int32_t> matchGroupKeys(std::span<const int32_t> outputKeys, std::span<const int32_t> inputKeys) {
  std::vector<int32_t> map(outputKeys.size(), -1);
  size_t j = 0;
  for (size_t k = 0; k < outputKeys.size(); ++k) {
    while (j < inputKeys.size() && inputKeys[j] < outputKeys[k]) ++j;
    if (j < inputKeys.size() && inputKeys[j] == outputKeys[k]) map[k] = static_cast<int32_t>(j);
  }
  return map;
}

bool checkResampleGroups(bool withoutReplacement, bool blocks, const ObservationGroups& output,
                         const ObservationGroups& input, std::span<const int32_t> map) {
  for (size_t k = 0; k < output.size(); ++k) {
    const std::string number = std::to_string(k + 1);
    // Output groups without an input group skip the size check, but the block check below still
    // applies to them. A map entry of 0 or more must be a valid index into input.
    if (withoutReplacement && k < map.size() && map[k] >= 0 && output[k].size() > input[map[k]].size()) {
      fail(errorcode::kInsufficientObservations, std::string(), "for permutation of group " + number);
      return false;
    }
    if (blocks) {
      const auto& q = output[k];
      for (size_t i = 1; i < q.size(); ++i) {
        if (q[i] != q[i - 1] + 1) {
          fail(errorcode::kContinuousSampleRequired, std::string(),
               "for group " + number + " block bootstrap output sample");
          return false;
        }
      }
    }
  }
  return true;
}

std::vector<int32_t> excludeIncompleteBlocks(std::span<const int32_t> p, int32_t blockLength) {
  std::vector<int32_t> starts;
  const auto b = static_cast<size_t>(std::max(blockLength, 1));
  // Written as i + b <= size because size - b would wrap around for a list shorter than one block.
  for (size_t i = 0; i + b <= p.size(); ++i) {
    // In a strictly ascending list the two ends differ by b - 1 only if nothing between them is
    // missing. With p = 3, 4, 5, 8, 9 and b = 2 the starts are 3, 4 and 8.
    if (p[i + b - 1] - p[i] == static_cast<int32_t>(b) - 1) starts.push_back(p[i]);
  }
  if (starts.empty()) fail(errorcode::kInsufficientObservations, std::string(), "in input sample after excluding missing blocks");
  return starts;
}

ResamplePlan resampleGroups(bool withReplacement, const ObservationGroups& output, const ObservationGroups& input,
                            std::span<const int32_t> map, int32_t blockLength,
                            const std::vector<std::vector<double>>& cumWeights, RndGen& generator, int32_t seed) {
  ResamplePlan plan;
  plan.drawn.resize(output.size());
  ui::BusyCursor::push();
  reseed(generator, seed);
  std::vector<int32_t> shuffled;
  // Leading groups without a match are passed over before progress reporting begins; later ones
  // are reported and then skipped. If no group matches, the main loop does not run.
  size_t first = 0;
  while (first < output.size() && (first >= map.size() || map[first] < 0)) ++first;
  ProgressClock clock;
  const auto groups = static_cast<int32_t>(output.size());
  for (size_t k = first; k < output.size(); ++k) {
    const auto at = static_cast<int32_t>(k);
    reportProgress(at, groups, clock, "Bootstrapping...",
                   " (Group " + std::to_string(at) + " of " + std::to_string(groups) + ")", true);
    // Leaves the loop instead of returning, so that the busy cursor pushed above is popped. An
    // error already pending before the call stops the work at the first group reached.
    if (threadErrorPending()) break;
    const int32_t from = k < map.size() ? map[k] : -1;
    if (from < 0 || static_cast<size_t>(from) >= input.size()) continue;
    const std::vector<int32_t>& source = input[from];
    std::vector<int32_t>& drawn = plan.drawn[k];
    drawn.resize(output[k].size());
    if (withReplacement) {
      // An empty span means equal weights. Otherwise the sums must belong to the entries of
      // input[from], one for each.
      std::span<const double> cum;
      if (static_cast<size_t>(from) < cumWeights.size()) cum = cumWeights[from];
      drawBlocks(drawn, blockLength, source, generator, kKeepSeed, cum);
    } else {
      // The whole input group is shuffled even if fewer values are needed, so that any of its
      // observations can be among those kept.
      shuffled.resize(source.size());
      shuffleCopy(shuffled, source, generator, kKeepSeed);
      // An input group smaller than the output group shortens the result: 5 places and 3 inputs
      // leave 3 entries.
      drawn.resize(std::min(drawn.size(), shuffled.size()));
      std::copy_n(shuffled.begin(), drawn.size(), drawn.begin());
    }
  }
  ui::BusyCursor::pop();
  return plan;
}

}  // namespace tamrix
