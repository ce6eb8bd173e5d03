// Ordering identifier codes by the succession observed inside runs, and the
// overlap of the runs' codes.

#include "tabulation/succession_order.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace tamrix {
namespace {

// The runs' codes laid end to end, with lengths saying where each run stops: the lists {0, 1, 2}
// and {0, 1} become codes 0 1 2 0 1 and lengths 3 2.
struct Runs {
  std::vector<int32_t> codes;
  std::vector<int32_t> lengths;
};

// Runs from lists of codes.
Runs runsOf(const std::vector<std::vector<int32_t>>& lists) {
  Runs r;
  for (const auto& list : lists) {
    r.codes.insert(r.codes.end(), list.begin(), list.end());
    r.lengths.push_back(static_cast<int32_t>(list.size()));
  }
  return r;
}

TEST(SuccessionOrder, OrdersTheCodesAndTellsAUniqueChain) {
  struct Case {
    const char* what;
    int32_t G;
    std::vector<std::vector<int32_t>> runs;
    bool acyclic;
    // Indexed by code, each element being that code's place: the runs 2 0 1 and 2 0 give {1, 2,
    // 0}, because code 2 comes first, code 0 second and code 1 last.
    std::vector<int32_t> order;
    // True when the successions leave a single possible order. A B / C D can be ordered but
    // nothing links B to C, so it is false there.
    bool chain;
  };
  const Case cases[] = {
      {"Q1 Q2 Q3 / Q1 Q2 / Q2 Q3", 3, {{0, 1, 2}, {0, 1}, {1, 2}}, true, {0, 1, 2}, true},
      {"A B / C D: two chains", 4, {{0, 1}, {2, 3}}, true, {0, 1, 2, 3}, false},
      {"A B / B A: a cycle", 2, {{0, 1}, {1, 0}}, false, {}, false},
      {"A A B: the self-link is ignored", 2, {{0, 0, 1}}, true, {0, 1}, true},
      {"codes numbered against their order", 3, {{2, 0, 1}, {2, 0}}, true, {1, 2, 0}, true},
      {"one code", 1, {{0}, {0}}, true, {0}, true},
      {"a branch: A before B and C", 3, {{0, 1}, {0, 2}}, true, {0, 1, 2}, false},
      {"a code beyond G is skipped", 2, {{0, 5, 1}, {0, 1}}, true, {0, 1}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Runs r = runsOf(c.runs);
    const auto n = static_cast<int32_t>(r.codes.size());
    std::vector<int32_t> order(static_cast<size_t>(c.G), -1);
    std::vector<int32_t> counts(static_cast<size_t>(c.G), -1);
    // Starts as the opposite of the expected answer, so a call that never writes it fails the
    // check below.
    bool chain = !c.chain;
    EXPECT_EQ(orderCodesBySuccession(c.G, order.data(), n, r.codes.data(), r.lengths.data(), counts.data(),
                                     false, &chain),
              c.acyclic);
    // With a cycle only the return value is checked; the case gives no order to compare.
    if (!c.acyclic) continue;
    EXPECT_EQ(order, c.order);
    EXPECT_EQ(chain, c.chain);
    // The counts were filled; given back, they come back unchanged.
    std::vector<int32_t> expectedCounts(static_cast<size_t>(c.G), 0);
    for (const int32_t code : r.codes) {
      // A code of G or more is not counted: with G = 2 the runs 0 5 1 and 0 1 give counts 2 and 2.
      if (code < c.G) ++expectedCounts[static_cast<size_t>(code)];
    }
    EXPECT_EQ(counts, expectedCounts);
    std::vector<int32_t> again(static_cast<size_t>(c.G), -1);
    // The flag is now true, so the counts from the first call go in as input, and chain may be
    // null.
    EXPECT_TRUE(orderCodesBySuccession(c.G, again.data(), n, r.codes.data(), r.lengths.data(), counts.data(),
                                       true, nullptr));
    EXPECT_EQ(again, c.order);
    EXPECT_EQ(counts, expectedCounts);
  }
}

TEST(SuccessionOrder, RunLengthsThatDoNotCoverTheEntriesFail) {
  const std::vector<int32_t> codes{0, 1, 0, 1};
  std::vector<int32_t> order(2);
  std::vector<int32_t> counts(2);
  // The first lengths overshoot the four entries, 3 + 3 = 6; the second add up to 4 but contain an
  // empty run.
  for (const std::vector<int32_t>& lengths : {std::vector<int32_t>{3, 3}, std::vector<int32_t>{2, 0, 2}}) {
    EXPECT_FALSE(orderCodesBySuccession(2, order.data(), 4, codes.data(), lengths.data(), counts.data(),
                                        false, nullptr));
    EXPECT_TRUE(std::isnan(successionOverlap(4, codes.data(), lengths.data(), 2, counts.data(), false)));
  }
}

TEST(SuccessionOverlap, ShareOfCodesRepeatedInOtherRuns) {
  struct Case {
    const char* what;
    int32_t G;
    std::vector<std::vector<int32_t>> runs;
    double expected;
  };
  const Case cases[] = {
      {"the same three codes twice", 3, {{0, 1, 2}, {2, 0, 1}}, 1.0},
      {"no common code", 4, {{0, 1}, {2, 3}}, 0.0},
      // Counts 2, 1, 1, 1, 1: the first two runs repeat one of two codes in
      // min(6 - 2, 2 * 2) = 4 others, the third none: (1/4 + 1/4 + 0) / 3.
      {"one shared code of three runs", 5, {{0, 1}, {0, 2}, {3, 4}}, 1.0 / 6.0},
      {"one run", 2, {{0, 1}}, NAN},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Runs r = runsOf(c.runs);
    std::vector<int32_t> counts(static_cast<size_t>(c.G), 0);
    const double got = successionOverlap(static_cast<int32_t>(r.codes.size()), r.codes.data(),
                                         r.lengths.data(), c.G, counts.data(), false);
    // NaN compares unequal even to itself, so the single-run case needs its own check.
    if (std::isnan(c.expected)) {
      EXPECT_TRUE(std::isnan(got));
    } else {
      EXPECT_DOUBLE_EQ(got, c.expected);
    }
  }
}

}  // namespace
}  // namespace tamrix
