// Descriptive statistics of a series over a sample, with a lag.

#include <vector>

#include "data/matrix/matrix_stats.h"
#include "data/series/series.h"
#include "matrix/views/lag_context.h"
#include "runtime/missing_value.h"
#include "runtime/sample_observations.h"
#include "runtime/thread_error.h"
#include "stats/descriptive/desc_stats.h"

namespace tamrix {

namespace {

struct LagRule {
  // computeStats fills this on its stack and passes it as an untyped pointer, so it is valid only
  // until computeDescStats returns.
  const ILagContext* context;
  int32_t lag;
};

bool acceptLagged(const void* context, int32_t obs) {
  const auto* rule = static_cast<const LagRule*>(context);
  return rule->context->isValidLag(obs, rule->lag) != 0;
}

}  // namespace

// Works out which observations to read and leaves the arithmetic to computeDescStats. The
// positions are described either as an unbroken run (no index, offset at its start) or as an index
// list with the lag as offset.
void series::computeStats(int32_t flags, DescStats& out, SampleObservations* sample, int32_t lag,
                          int32_t /*column*/, bool noNA) const {
  if (threadErrorPending()) return;
  const int32_t pageObs = obsCount();
  DescStatsValues v;
  v.data = elements();
  v.fastPathAlwaysMean = true;
  v.offset = lag;
  int32_t first = 0;
  int32_t last = pageObs - 1;
  const int32_t* listed = nullptr;
  if (sample != nullptr) {
    first = sample->firstObservation();
    last = sample->lastObservation();
    v.examined = sample->includedCount();
    if (sample->hasObservationIndex()) {
      listed = sample->observationIndex();
      if (listed == nullptr) return;
    }
  } else {
    v.examined = pageObs;
  }
  if (v.examined <= 0 || first < 0 || last >= pageObs || last < first) {
    // An empty sample: nothing counts.
    v.count = 0;
    v.index = nullptr;
    computeDescStats(flags, out, v, noNA, &medianOfDescValues);
    return;
  }
  std::vector<int32_t> positions;
  // Without a list or a lag the sample is one unbroken stretch, so no positions need to be built.
  if (listed == nullptr && lag == 0) {
    v.offset = first;
    v.count = last - first + 1;
  } else {
    if (listed != nullptr) {
      positions.assign(listed, listed + static_cast<int32_t>(v.examined));
    } else {
      positions.resize(static_cast<size_t>(last - first + 1));
      for (int32_t t = first; t <= last; ++t) positions[static_cast<size_t>(t - first)] = t;
    }
    // Cuts the positions whose lagged observation falls off the page. With 10 observations, the
    // whole page as sample and a lag of -2, positions 2 to 9 stay and the count is 8. Only the
    // ends are tested, so a listed sample must be in ascending order.
    size_t lo = 0;
    size_t hi = positions.size();
    // In 64 bits: a lag may be as large as an int32 holds.
    while (lo < hi && int64_t{positions[lo]} + lag < 0) ++lo;
    while (hi > lo && int64_t{positions[hi - 1]} + lag >= pageObs) --hi;
    if (lo == hi) {
      // The lag leaves no observation: count 0 and nothing else.
      out.count = 0;
      return;
    }
    // The index points into positions, which therefore has to outlive the call to
    // computeDescStats.
    v.index = positions.data() + lo;
    v.count = static_cast<int32_t>(hi - lo);
  }
  LagRule rule{activePageLagContext(), lag};
  // The cut above covers the page's ends only. The page's own lag rule can refuse further
  // observations in between, and is asked for each through this callback.
  if (lag != 0 && rule.context != nullptr) {
    v.accept = &acceptLagged;
    v.acceptContext = &rule;
  }
  computeDescStats(flags, out, v, noNA, &medianOfDescValues);
}

double series::statistic(int32_t flag, SampleObservations* sample) const {
  DescStats stats;
  computeStats(flag, stats, sample, 0, 0, false);
  return stats.get(flag);
}

void series::statisticsSet(DescStats& out, SampleObservations* sample) const {
  computeStats(descflag::kStatisticsSet, out, sample, 0, 0, false);
}

}  // namespace tamrix
