/*
 * Computes variance ratio tests and simulates their probabilities. computeVratio is the entry:
 * original data go to the asymptotic or the wild bootstrap case, other data kinds are first
 * transformed and then permuted. In the simulated cases the observed statistics are computed
 * first, a VrBootstrapRun carries the resampling input, and bootstrapProbabilities fills a matrix
 * with one row per replication and compares its columns with the observed values. Failures travel
 * through the thread's pending error, which is checked between stages, so later stages do nothing
 * once one is set.
 */
#include "stats/independence/vratio_bootstrap.h"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <utility>

#include "kernels/blas/lapack.h"
#include "platform/ui/ui_port.h"
#include "runtime/break_check.h"
#include "runtime/error_codes.h"
#include "runtime/missing_value.h"
#include "runtime/random/random_generator.h"
#include "runtime/thread_error.h"
#include "stats/distributions/normal.h"
#include "stats/independence/vratio_result.h"

namespace tamrix {
namespace {

// These two values and the probability of the low one give multipliers with mean 0 and variance 1:
// -0.618 * 0.7236 + 1.618 * 0.2764 is 0, and 0.382 * 0.7236 + 2.618 * 0.2764 is 1. The three
// constants must change together.
constexpr double kTwoPointLow = -0.6180339887498949;
constexpr double kTwoPointHigh = 1.618033988749895;
constexpr double kTwoPointLowProbability = 0.7236067977499789;
// The flags that make prepareBootstrapInnovations take differences. The wild bootstrap loop clears
// them, since its values have been through that step already.
constexpr int32_t kInnovationBits = vrflag::kLevel | vrflag::kExponential;
// Cleared for ranks, scores and signs, which are passed to compute as finished values.
constexpr int32_t kAllDataBits =
    vrflag::kLevel | vrflag::kExponential | vrflag::kDemean | vrflag::kUnbiased | vrflag::kRobust;

// Shared by all callers in the process. While it is null, rank and rank score tests end with an
// internal error; sign tests do not need it.
VrRankFunction rankFunction = nullptr;

// Infinities count as missing here, as does NaN.
bool available(double x) { return std::isfinite(x); }

// Status texts and break checks at most every half second of processor time.
class LoopReporter {
 public:
  // Keeps a reference to the run, which must therefore outlive the reporter.
  LoopReporter(const VrBootstrapRun& run) : run_(run), mark_(std::clock()) {}
  // False after a user break.
  bool step(int32_t done) {
    const std::clock_t now = std::clock();
    if (static_cast<double>(now - mark_) / CLOCKS_PER_SEC <= 0.5) return true;
    mark_ = now;
    if (run_.progress) {
      std::string text;
      if (run_.prefix != nullptr) {
        text = *run_.prefix + ": Bootstrap replication " + std::to_string(done);
      } else {
        const int32_t percent = run_.replications > 0 ? done * 100 / run_.replications : 100;
        text = "Bootstrap replication: " + std::to_string(done) + " (" + std::to_string(percent) + "%)";
      }
      ui::setStatusText(text, false);
    }
    // Breaks are checked even when progress texts are off.
    return pumpMessagesAndCheckBreak() == 0;
  }
  // A text with a prefix is left standing; only the unprefixed text is cleared.
  void finish() {
    if (run_.progress && run_.prefix == nullptr) ui::clearStatusText();
  }

 private:
  const VrBootstrapRun& run_;
  std::clock_t mark_;
};

// The packed lower Cholesky factor of the covariance over all periods; false
// with error 15 when it cannot be had.
bool waldFactor(std::vector<double>& factor, std::span<const int32_t> periods, double n) {
  vrCovarianceMatrix(factor, periods, nullptr, n);
  for (const double v : factor) {
    if (!available(v)) {
      threadErrorSet(errorcode::kNearSingular);
      return false;
    }
  }
  // A nonzero result means the matrix is not positive definite. Non-finite entries have been
  // turned away above, so the factorization sees finite numbers only.
  if (lapack::dpptrf('L', static_cast<int32_t>(periods.size()), factor.data()) != 0) {
    threadErrorSet(errorcode::kNearSingular);
    return false;
  }
  return true;
}

// Steps shared by both loops after a replication's compute: the Wald factor
// of the first replication, the joint tests and the row of statistics.
// False when the loop must end (a break, or the factor failed).
bool finishReplication(VratioResult& replicate, int32_t i, int32_t computation, const VrBootstrapRun& run,
                       std::vector<double>& factor, bool& haveFactor, std::vector<double>& matrix,
                       size_t width) {
  // Code 1 is the break, which must stay pending and end the loop. Any other error from compute
  // costs just this replication: its matrix row is not written, and the error is cleared below so
  // that the next replication can run.
  if (currentThreadErrorCode() == 1) return false;
  // The factor depends on the periods and n alone, not on the drawn values, so one factorization
  // serves the later replications too.
  if (!threadErrorPending() && i == 0 && (computation & vrcompute::kWald) != 0 && !haveFactor) {
    if (!waldFactor(factor, run.periods, replicate.n)) return false;
    haveFactor = true;
  }
  if (!threadErrorPending()) {
    replicate.jointTests(computation, haveFactor ? &factor : nullptr);
  }
  if (!threadErrorPending()) {
    const std::vector<double> row = replicate.statisticVector(computation);
    std::copy(row.begin(), row.end(),
              matrix.begin() + static_cast<ptrdiff_t>(static_cast<size_t>(i) * width));
  }
  if (currentThreadErrorCode() == 1) return false;
  clearThreadErrorUnlessBreak();
  return true;
}

// Each innovation keeps its position and is scaled by its own random multiplier, so differences in
// variance along the sample survive the resampling.
void wildBootstrapReplications(const VrBootstrapRun& run, int32_t computation, std::vector<double>& matrix,
                               size_t width) {
  const int32_t flags = run.runFlags & ~kInnovationBits;
  std::vector<double> multipliers(run.values.size());
  std::vector<double> data(run.values.size());
  std::vector<double> factor;
  bool haveFactor = false;
  VratioResult replicate;
  LoopReporter reporter(run);
  for (int32_t i = 0; i < run.replications; ++i) {
    // Multipliers are drawn for missing positions as well, so the count of draws per replication
    // does not depend on where values are missing.
    drawMultipliers(multipliers, run.distribution, *run.generator);
    if (threadErrorPending()) return;
    for (size_t p = 0; p < data.size(); ++p)
      data[p] = available(run.values[p]) ? multipliers[p] * run.values[p] : NA;
    // No joint tests are asked for here (computation 0); finishReplication adds them once the Wald
    // factor is at hand.
    replicate.compute(run.periods, data, run.samplePositions, run.pairingPositions, nullptr, flags, 0);
    if (!finishReplication(replicate, i, computation, run, factor, haveFactor, matrix, width)) break;
    if (!reporter.step(i + 1)) break;
  }
  reporter.finish();
}

void permutationBootstrapReplications(const VrBootstrapRun& run, int32_t computation,
                                      std::vector<double>& matrix, size_t width) {
  // Taking the last period as the largest requires the periods to be in ascending order.
  const int32_t largest = run.periods.empty() ? 0 : run.periods.back();
  std::vector<int32_t> used =
      markLagWindowPositions(static_cast<int32_t>(run.values.size()), run.samplePositions, largest);
  // Missing positions are removed before shuffling, so the gaps stay where they are and only
  // present values trade places.
  std::erase_if(used, [&](int32_t p) { return !available(run.values[size_t(p)]); });
  const int32_t flags = run.runFlags & ~kAllDataBits;
  std::vector<double> data(run.values.size(), NA);
  std::vector<double> factor;
  bool haveFactor = false;
  VratioResult replicate;
  LoopReporter reporter(run);
  std::vector<int32_t> shuffled;
  for (int32_t i = 0; i < run.replications; ++i) {
    shuffled = used;
    shuffleIntsRandom(shuffled, *run.generator);
    std::fill(data.begin(), data.end(), NA);
    // With used positions 0, 1, 3 shuffled to 3, 0, 1, position 0 gets value 3, position 1 gets
    // value 0, position 3 gets value 1, and position 2 stays NA.
    for (size_t j = 0; j < used.size(); ++j) data[size_t(used[j])] = run.values[size_t(shuffled[j])];
    replicate.compute(run.periods, data, run.samplePositions, run.samplePositions, nullptr, flags, 0);
    if (!finishReplication(replicate, i, computation, run, factor, haveFactor, matrix, width)) break;
    if (!reporter.step(i + 1)) break;
  }
  reporter.finish();
}

void rankBasedVratio(VratioResult& result, int32_t dataKind, std::span<const int32_t> periods,
                     std::span<const double> data, std::span<const int32_t> observations, int32_t lowerBound,
                     const ILagContext* page, int32_t runFlags, int32_t replications, RndGen* generator,
                     std::vector<double>& matrix, bool progress, const std::string* prefix, int32_t tieRule) {
  VrBootstrapRun run;
  run.periods = periods;
  run.runFlags = runFlags & ~kAllDataBits;
  run.replications = replications;
  run.generator = generator;
  run.progress = progress;
  run.prefix = prefix;
  const int32_t largest = periods.empty() ? 0 : periods.back();
  // Receives the caller's full runFlags, because the level and exponential bits decide how
  // innovations are formed before ranking. The stripped flags in run apply to the transformed
  // values.
  rankTransform(run.values, run.samplePositions, dataKind, tieRule, largest, data, observations, lowerBound,
                page, runFlags);
  if (threadErrorPending()) return;
  constexpr int32_t kComputation = vrcompute::kMaxAbsZ | vrcompute::kWald;
  result.compute(periods, run.values, run.samplePositions, run.samplePositions, nullptr, run.runFlags,
                 kComputation);
  bootstrapProbabilities(result, kComputation, vrprob::kPermutation, run, matrix);
  // compute ran with the stripped flags; the result is given the caller's flags again.
  result.runFlags = runFlags;
}

}  // namespace

// Returns the function installed before, so a caller can put it back.
VrRankFunction installVrRankFunction(VrRankFunction function) {
  return std::exchange(rankFunction, function);
}

void drawMultipliers(std::vector<double>& out, int32_t distribution, RndGen& generator) {
  switch (distribution) {
    case vrdist::kTwoPoint:
      for (double& v : out)
        v = generator.nextUniform() < kTwoPointLowProbability ? kTwoPointLow : kTwoPointHigh;
      return;
    case vrdist::kRademacher:
      for (double& v : out) v = generator.nextUniform() < 0.5 ? -1.0 : 1.0;
      return;
    case vrdist::kNormal:
      for (double& v : out) v = generator.nextNormal();
      return;
    default: threadErrorSet(errorcode::kInternal);
  }
}

// The sample positions must be ascending. For count 10, positions 3, 4, 8 and a largest period of
// 2 the result is 1, 2, 3, 4, 6, 7, 8: position 4 adds only itself because next is already 4, and
// 5 lies in no window.
std::vector<int32_t> markLagWindowPositions(int32_t count, std::span<const int32_t> samplePositions,
                                            int32_t largestPeriod) {
  std::vector<int32_t> out;
  int32_t next = 0;  // the first position not marked yet
  for (const int32_t s : samplePositions) {
    const int32_t from = std::max({next, s - largestPeriod, 0});
    for (int32_t p = from; p <= s && p < count; ++p) out.push_back(p);
    // Limited to count - 1 so that a sample position past the end cannot push next beyond count.
    next = std::max(next, std::min(s, count - 1) + 1);
  }
  return out;
}

void shuffleIntsRandom(std::vector<int32_t>& values, RndGen& generator) {
  // Empty and one-element vectors are left alone and use no random numbers; n elements use n - 1
  // draws, which fixes the generator's state afterwards.
  for (size_t a = values.size(); a >= 2; --a) {
    const size_t b = static_cast<size_t>(std::floor(generator.nextUniform() * static_cast<double>(a)));
    // The minimum keeps the index inside the vector should the product come out as a itself.
    std::swap(values[a - 1], values[std::min(b, a - 1)]);
  }
}

void prepareBootstrapInnovations(std::vector<double>& innovations, std::vector<int32_t>& samplePositions,
                                 std::vector<int32_t>* pairingPositions, int32_t largestPeriod,
                                 std::span<const double> data, std::span<const int32_t> observations,
                                 std::span<const int32_t> pairing, int32_t lowerBound,
                                 const ILagContext* page, int32_t runFlags) {
  innovations.clear();
  samplePositions.clear();
  if (pairingPositions != nullptr) pairingPositions->clear();
  // The outputs are already cleared, so an empty sample yields empty vectors, and front and back
  // below have an element to read.
  if (observations.empty()) return;
  const int32_t last = observations.back();
  // The window starts early enough to hold the lags of the first observation. For observations 10
  // to 50, a largest period of 8 and a lower bound of 0, start is 2, there are 49 positions, and
  // observation 10 becomes position 8.
  const int32_t start = std::max(observations.front() - largestPeriod, lowerBound);
  std::vector<int32_t> every(static_cast<size_t>(last - start + 1));
  for (size_t i = 0; i < every.size(); ++i) every[i] = start + static_cast<int32_t>(i);
  if ((runFlags & kInnovationBits) != 0) {
    std::vector<int32_t> kept;
    // Missing differences must stay in as NA: position p stands for observation start + p, and
    // dropping one entry would shift all later positions.
    periodDifferences(innovations, kept, 1, data, every, page, (runFlags & vrflag::kExponential) != 0,
                      VrValueMode::kKeepAsNA);
  } else {
    for (const int32_t t : every) {
      // Observations outside the data become NA instead of being skipped, for the same alignment.
      innovations.push_back(t >= 0 && t < static_cast<int32_t>(data.size()) && available(data[size_t(t)])
                                ? data[size_t(t)]
                                : NA);
    }
  }
  for (const int32_t t : observations) samplePositions.push_back(t - start);
  if (pairingPositions != nullptr) {
    for (const int32_t t : pairing) pairingPositions->push_back(t - start);
  }
}

void rankTransform(std::vector<double>& values, std::vector<int32_t>& samplePositions, int32_t dataKind,
                   int32_t tieRule, int32_t largestPeriod, std::span<const double> data,
                   std::span<const int32_t> observations, int32_t lowerBound, const ILagContext* page,
                   int32_t runFlags) {
  std::vector<double> innovations;
  prepareBootstrapInnovations(innovations, samplePositions, nullptr, largestPeriod, data, observations, {},
                              lowerBound, page, runFlags);
  values.assign(innovations.size(), NA);
  if (dataKind == vrdata::kSigns) {
    for (size_t p = 0; p < innovations.size(); ++p) {
      // An innovation of exactly zero counts as -1.
      if (available(innovations[p])) values[p] = innovations[p] > 0 ? 1.0 : -1.0;
    }
    return;
  }
  std::vector<int32_t> used;
  // If the sample skips observations, only positions inside some lag window are ranked; otherwise
  // every position is.
  if (samplePositions.size() < innovations.size()) {
    used = markLagWindowPositions(static_cast<int32_t>(innovations.size()), samplePositions, largestPeriod);
  } else {
    for (size_t p = 0; p < innovations.size(); ++p) used.push_back(static_cast<int32_t>(p));
  }
  std::erase_if(used, [&](int32_t p) { return !available(innovations[size_t(p)]); });
  if (used.empty()) return;
  if (rankFunction == nullptr) {
    threadErrorSet(errorcode::kInternal);
    return;
  }
  std::vector<double> picked;
  for (const int32_t p : used) picked.push_back(innovations[size_t(p)]);
  std::vector<double> ranks;
  double ties = 0.0;
  if (!rankFunction(picked, tieRule, ranks, ties)) return;
  const double t = static_cast<double>(used.size());
  // The variance of the ranks 1 to t: for t = 5 it is 4 * 6 / 12 = 2. Average ranks vary less, so
  // with one tied pair ties is 6 and the variance is 2 - 6 / 60 = 1.9.
  double v = (t - 1) * (t + 1) / 12;
  if (tieRule == vrties::kAverage) v -= ties / (12 * t);
  const double root = available(v) && v >= 0 ? std::sqrt(v) : NA;
  for (size_t j = 0; j < used.size(); ++j) {
    double x = NA;
    if (dataKind == vrdata::kRanks) {
      // Centred on the mean rank and scaled to unit variance: the top rank of 5 untied values
      // gives (5 - 3) / 1.414, about 1.414. A single value has root 0, and the resulting 0 / 0 is
      // stored as NA below.
      x = isNA(root) ? NA : (ranks[j] - (t + 1) / 2) / root;
    } else {
      // Dividing by t + 1 keeps the argument strictly between 0 and 1, where the normal quantile
      // is finite. Rank 5 of 5 uses 5 / 6 and gives about 0.967.
      x = normalQuantile(ranks[j] / (t + 1));
    }
    values[size_t(used[j])] = available(x) ? x : NA;
  }
}

void bootstrapProbabilities(VratioResult& result, int32_t computation, int32_t method,
                            const VrBootstrapRun& run, std::vector<double>& replicationMatrix) {
  if (threadErrorPending()) return;
  if (method != vrprob::kWildBootstrap && method != vrprob::kPermutation) {
    threadErrorSet(errorcode::kInternal);
    return;
  }
  if (run.generator == nullptr || run.replications <= 0) {
    threadErrorSet(errorcode::kInternal);
    return;
  }
  // Taken with the same computation mask as the replications, so that column j means the same
  // statistic in both.
  const std::vector<double> observed = result.statisticVector(computation);
  const std::vector<bool> twoSided = result.twoSidedMask(computation);
  const size_t width = observed.size();
  const size_t reps = static_cast<size_t>(run.replications);
  // A matrix that already has the right size is not refilled; rows of failed replications then
  // keep their old contents.
  if (replicationMatrix.size() != reps * width) replicationMatrix.assign(reps * width, NA);
  if (method == vrprob::kWildBootstrap) {
    wildBootstrapReplications(run, computation, replicationMatrix, width);
  } else {
    permutationBootstrapReplications(run, computation, replicationMatrix, width);
  }
  // After a break or a failed Wald factor nothing is stored in the result.
  if (threadErrorPending()) return;
  std::vector<double> probabilities(width, NA);
  for (size_t j = 0; j < width; ++j) {
    const double t = observed[j];
    if (!available(t)) continue;
    double valid = 0;
    double beyond = 0;
    for (size_t i = 0; i < reps; ++i) {
      const double r = replicationMatrix[i * width + j];
      if (!available(r)) continue;
      ++valid;
      if (twoSided[j]) {
        // For an observed -1.8 and replications 2.0, -1.5, 1.9 and NA, three are valid and two lie
        // beyond 1.8 in size, so the probability is 2 / 3.
        if (r < -std::abs(t) || r > std::abs(t)) ++beyond;
      } else if (r > t) {
        ++beyond;
      }
    }
    if (valid > 0) probabilities[j] = beyond / valid;
  }
  result.storeBootstrapProbabilities(probabilities, computation);
}

void computeVratio(VratioResult& result, int32_t dataKind, int32_t probability,
                   std::span<const int32_t> periods, std::span<const double> data,
                   std::span<const int32_t> observations, std::span<const int32_t> pairing,
                   int32_t lowerBound, const ILagContext* page, int32_t runFlags, int32_t replications,
                   RndGen* generator, std::vector<double>* replicationMatrix, bool progress,
                   const std::string* prefix, int32_t distribution, int32_t tieRule) {
  if (threadErrorPending()) return;
  std::vector<double> ownMatrix;
  // The caller's matrix, if given, receives the replications; otherwise a local one is dropped on
  // return.
  std::vector<double>& matrix = replicationMatrix != nullptr ? *replicationMatrix : ownMatrix;
  // For transformed data the probability, pairing and distribution arguments are not used: these
  // tests always take the permutation bootstrap.
  if (dataKind != vrdata::kOriginal) {
    rankBasedVratio(result, dataKind, periods, data, observations, lowerBound, page, runFlags, replications,
                    generator, matrix, progress, prefix, tieRule);
    return;
  }
  const bool robust = (runFlags & vrflag::kRobust) != 0;
  if (probability == vrprob::kWildBootstrap) {
    // The Wald statistic is requested only for non-robust runs, here and in the asymptotic case
    // below.
    const int32_t computation = vrcompute::kMaxAbsZ | (robust ? 0 : vrcompute::kWald);
    result.compute(periods, data, observations, pairing, page, runFlags, computation);
    VrBootstrapRun run;
    run.periods = periods;
    run.runFlags = runFlags;
    run.replications = replications;
    run.generator = generator;
    run.progress = progress;
    run.prefix = prefix;
    run.distribution = distribution;
    const int32_t largest = periods.empty() ? 0 : periods.back();
    // The observed test above runs on the data themselves, whereas the replications need
    // innovations, with sample and pairing observations renumbered to match.
    prepareBootstrapInnovations(run.values, run.samplePositions, &run.pairingPositions, largest, data,
                                observations, pairing, lowerBound, page, runFlags);
    bootstrapProbabilities(result, computation, vrprob::kWildBootstrap, run, matrix);
    return;
  }
  // Reached for any probability value other than the wild bootstrap; no random numbers are used.
  const int32_t computation = robust ? vrcompute::kPeriodProbability | vrcompute::kMaxAbsZ
                                     : vrcompute::kPeriodProbability | vrcompute::kMaxAbsZ |
                                           vrcompute::kWald | vrcompute::kWaldProbability;
  result.compute(periods, data, observations, pairing, page, runFlags, computation);
}

}  // namespace tamrix
