#include "stats/filters/correlogram_lags.h"

#include <gtest/gtest.h>

namespace tamrix {
namespace {

TEST(CorrelogramLags, DefaultsBySampleSize) {
  struct Case {
    int32_t n, lags;
  };
  // 25: k = 0 gives 12; 50: k = 3 gives 24; 100: 44 capped at 36; 10 and 13:
  // bounded by N - 1; 15: k = 0 although N - 20 is negative.
  const Case cases[] = {{25, 12}, {50, 24}, {100, 36}, {10, 9}, {13, 12}, {15, 12}, {41, 20}};
  for (const Case& c : cases) {
    EXPECT_EQ(correlogramDefaultLagsForCount(c.n), c.lags) << "N=" << c.n;
  }
}

TEST(CorrelogramLags, RequestedCountsAreBounded) {
  struct Case {
    int32_t requested, observations, maxPerSection, lags;
    bool insufficient;
  };
  const Case cases[] = {
      {50, 30, 30, 29, false},  // bounded by the sample
      {-3, 30, 30, 1, false},   // at least one lag
      {10, 30, 30, 10, false},
      {5, 1, 1, 1, true},  // one observation: no lag can be computed
      {0, 1, 1, 1, true},
      // On a panel page a request is bounded by the largest cross-section,
      // the default by the whole sample.
      {40, 60, 20, 19, false},
      {0, 60, 20, 12, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "requested=" << c.requested << " obs=" << c.observations);
    const CorrelogramLags got = correlogramLagCountFor(c.requested, c.observations, c.maxPerSection);
    EXPECT_EQ(got.lags, c.lags);
    EXPECT_EQ(got.insufficient, c.insufficient);
  }
}

}  // namespace
}  // namespace tamrix
