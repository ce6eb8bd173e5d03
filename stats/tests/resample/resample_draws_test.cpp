// The bootstrap draws: the streams a seeded generator gives (replayed
// independently by data/make_resample_draws.py), the seed that keeps the
// generator's state, the cumulative-weight search at its edges, the weight
// checks, block starts, the group checks and permutations of groups.

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <string>
#include <vector>

#include "platform/testing/test_support.h"
#include "platform/ui/busy_cursor.h"
#include "runtime/missing_value.h"
#include "runtime/random/random_generator.h"
#include "runtime/thread_error.h"
#include "stats/random/rnd_gen.h"
#include "stats/resample/resample_draws.h"

namespace tamrix {
namespace {

// Each draw routine runs on a seeded generator, and its indices are compared with a replayed list
// or with a property that holds for any stream. Weighted draws first need the running sums from
// groupCumulativeWeights, one vector for each group. A seed argument restarts the generator, while
// kKeepSeed goes on from its present state, so the order of calls matters only with the latter.
// Failures come back as an empty or false result plus the thread's error record, which has to be
// cleared before the next check.
std::vector<int32_t> upTo(int32_t n) {
  std::vector<int32_t> v(static_cast<size_t>(n));
  std::iota(v.begin(), v.end(), 0);
  return v;
}

// Clears the thread's error on entry, so nothing left by an earlier test is read, and again on
// exit, even when an ASSERT returns early.
struct ErrorReset {
  ErrorReset() { threadErrorClear(); }
  ~ErrorReset() { threadErrorClear(); }
};

// Compares all three parts of the error record, then clears it so that the next call sees only the
// error of the step just before it.
void expectError(int32_t code, const std::string& subject, const std::string& detail) {
  EXPECT_EQ(currentThreadErrorCode(), code);
  EXPECT_EQ(std::string(threadErrorRecord().subject.view()), subject);
  EXPECT_EQ(std::string(threadErrorRecord().detail.view()), detail);
  threadErrorClear();
}

TEST(ResampleDraws, SeededDrawsFollowTheReplayedStream) {
  ErrorReset guard;
  std::unique_ptr<RndGen> g = createRndGen(3);
  std::vector<int32_t> out(8);
  // Seed 12 is passed to each draw in this test, so each one restarts the stream and its expected
  // values do not depend on the draws before it.
  drawWithReplacement(out, upTo(10), *g, 12);
  EXPECT_EQ(out, (std::vector<int32_t>{9, 6, 2, 5, 6, 0, 2, 5}));

  const std::vector<double> weights{1, 0, 3, 0, 6};
  // The weights add to 10, so the running sums are 0.1, 0.1, 0.4, 0.4 and 1. Entries 1 and 3 add
  // no width and cannot be hit.
  const std::vector<std::vector<double>> cum = groupCumulativeWeights(weights, {upTo(5)});
  ASSERT_EQ(cum.size(), 1u);
  EXPECT_DOUBLE_EQ(cum[0].back(), 1.0);
  // Filling with -1, which is no valid index, makes a slot that the draw leaves unwritten show up
  // in the comparison.
  out.assign(6, -1);
  drawWithReplacement(out, upTo(5), *g, 12, cum[0]);
  EXPECT_EQ(out, (std::vector<int32_t>{4, 4, 2, 4, 4, 0})) << "a weight of 0 is never drawn";

  out.assign(8, -1);
  // The starts drawn are 7, 4 and 1. The values after a start are counted up from it and not
  // looked up in the list, which is why 8 and 9 appear although upTo(8) ends at 7.
  drawBlocks(out, 3, upTo(8), *g, 12);
  EXPECT_EQ(out, (std::vector<int32_t>{7, 8, 9, 4, 5, 6, 1, 2})) << "runs of three, the last cut to two";

  std::vector<int32_t> shuffled(10);
  shuffleCopy(shuffled, upTo(10), *g, 12);
  EXPECT_EQ(shuffled, (std::vector<int32_t>{4, 2, 8, 7, 0, 6, 3, 1, 5, 9}));
}

TEST(ResampleDraws, TheKeepSeedContinuesTheGeneratorsState) {
  std::unique_ptr<RndGen> a = createRndGen(3);
  std::unique_ptr<RndGen> b = createRndGen(3);
  a->seed(77);
  b->seed(77);
  (void)a->nextUniform();
  (void)b->nextUniform();
  // The bound 99 is inclusive: the replay below multiplies by 100 and truncates, so a uniform in
  // [0, 1) gives 0 to 99.
  const std::vector<int32_t> fromA = allocDrawIntegers(20, 99, *a, kKeepSeed);
  std::vector<int32_t> fromB(20);
  for (int32_t& v : fromB) v = static_cast<int32_t>(b->nextUniform() * 100);
  EXPECT_EQ(fromA, fromB);
  // One value was drawn before fromA was made, so restarting with 77 begins one step earlier in
  // the stream and the two lists differ.
  const std::vector<int32_t> reseeded = allocDrawIndices(20, upTo(100), *a, 77);
  EXPECT_NE(reseeded, fromA) << "a seed other than -1 restarts the stream";
  EXPECT_TRUE(std::all_of(reseeded.begin(), reseeded.end(), [](int32_t v) { return v >= 0 && v < 100; }));
}

TEST(ResampleDraws, CumulativeSearchAtItsEdges) {
  // The search returns the first entry that is not below u. A tie at 0.25 gives 0, and 0.2500001
  // passes over the repeated 0.25 to 2. A value just above the last sum stays at the last entry,
  // so rounding cannot lead past the end.
  const std::vector<double> cum{0.25, 0.25, 0.75, 1.0};
  struct Case {
    double u;
    int32_t k;
  } cases[] = {{0.0, 0}, {0.25, 0}, {0.2500001, 2}, {0.75, 2}, {0.9, 3}, {1.0000001, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.u);
    EXPECT_EQ(searchCumulative(c.u, cum), c.k);
  }
  // Read through an index: entries 3, 1, 2 of the cumulative values.
  const std::vector<double> spread{9, 0.5, 0.8, 0.1};
  // Through the index the sums read 0.1, 0.5 and 0.8. The result is the position in the index, not
  // the entry it names: 0.3 gives 1, and 0.95, above the last sum, gives 2.
  const std::vector<int32_t> index{3, 1, 2};
  EXPECT_EQ(searchCumulative(0.3, spread, index), 1);
  EXPECT_EQ(searchCumulative(0.05, spread, index), 0);
  EXPECT_EQ(searchCumulative(0.95, spread, index), 2);
}

TEST(ResampleDraws, WeightChecksNameTheirFault) {
  ErrorReset guard;
  EXPECT_TRUE(groupCumulativeWeights(std::vector<double>{1, NA, 2}, {upTo(3)}).empty());
  expectError(52, "", "in weight series or vector");
  EXPECT_TRUE(groupCumulativeWeights(std::vector<double>{1, -1, 2}, {upTo(3)}).empty());
  expectError(1901, "Weights", "");
  EXPECT_TRUE(groupCumulativeWeights(std::vector<double>{0, 0, 0}, {upTo(3)}).empty());
  expectError(640, "", "");
  // The weights add to 3 overall, but the second group adds to 0 and has nothing to draw from, so
  // the whole call fails. With several groups the detail text is filled; with one it is empty.
  EXPECT_TRUE(groupCumulativeWeights(std::vector<double>{1, 2, 0, 0}, {{0, 1}, {2, 3}}).empty());
  expectError(640, "", "in any group");
  // Each group's sums end at 1 on their own.
  const auto cum = groupCumulativeWeights(std::vector<double>{1, 3, 2, 2}, {{0, 1}, {2, 3}});
  ASSERT_EQ(cum.size(), 2u);
  // These quotients, 1 / 4 and 2 / 4, are exact in binary, so the vectors can be compared with
  // plain equality.
  EXPECT_EQ(cum[0], (std::vector<double>{0.25, 1.0}));
  EXPECT_EQ(cum[1], (std::vector<double>{0.5, 1.0}));
}

TEST(ResampleDraws, BlockStartsNeedTheirSuccessors) {
  ErrorReset guard;
  // 3 is missing: 1 and 2 cannot start a block of three, nor can 7 and 8.
  EXPECT_EQ(excludeIncompleteBlocks(std::vector<int32_t>{0, 1, 2, 4, 5, 6, 7, 8}, 3),
            (std::vector<int32_t>{0, 4, 5, 6}));
  // No entry here is followed by its successor, so no start is left; that is an error and not just
  // an empty list.
  EXPECT_TRUE(excludeIncompleteBlocks(std::vector<int32_t>{0, 2, 4, 6}, 2).empty());
  expectError(29, "", "in input sample after excluding missing blocks");
}

TEST(ResampleDraws, GroupChecksAndKeyMatching) {
  ErrorReset guard;
  // Each key of the first list gets its position in the second, so 3 gives 2. A key without a
  // match gets -1, as 0 and 5 do below.
  EXPECT_EQ(matchGroupKeys(std::vector<int32_t>{1, 3}, std::vector<int32_t>{1, 2, 3}),
            (std::vector<int32_t>{0, 2}));
  EXPECT_EQ(matchGroupKeys(std::vector<int32_t>{0, 2, 5}, std::vector<int32_t>{2}),
            (std::vector<int32_t>{-1, 0, -1}));
  const ObservationGroups in{{0, 1}, {2, 3, 4}};
  // Output group 1 wants three rows from an input group of two, which a permutation cannot supply
  // without repeating one. Group numbers in the messages start at 1.
  EXPECT_FALSE(checkResampleGroups(true, false, {{0, 1, 2}, {3}}, in, std::vector<int32_t>{0, 1}));
  expectError(29, "", "for permutation of group 1");
  // Rows 2 and 4 leave a gap at 3, and a block bootstrap needs consecutive output rows.
  EXPECT_FALSE(checkResampleGroups(false, true, {{0, 1}, {2, 4}}, in, std::vector<int32_t>{0, 1}));
  expectError(1056, "", "for group 2 block bootstrap output sample");
  EXPECT_TRUE(checkResampleGroups(true, true, {{0, 1}, {2, 3}}, in, std::vector<int32_t>{0, 1}));
}

TEST(ResampleDraws, GroupsAreDrawnFromTheirOwnInputGroup) {
  ErrorReset guard;
  std::unique_ptr<RndGen> g = createRndGen(1);
  g->seed(5);
  const ObservationGroups in{{0, 1, 2}, {10, 11, 12, 13}, {20, 21}};
  const ObservationGroups out{{100, 101, 102}, {103, 104}, {105, 106, 107, 108}};
  // Output group 1 has no input group; group 2 draws from input group 1.
  const std::vector<int32_t> map{0, -1, 1};
  // The first argument is false, so rows are drawn without replacement. Output groups 1 and 3 are
  // as large as their input groups and use up every member; sorting removes the random order
  // before the comparison.
  ResamplePlan permuted = resampleGroups(false, out, in, map, 1, {}, *g, kKeepSeed);
  ASSERT_EQ(permuted.drawn.size(), 3u);
  std::sort(permuted.drawn[0].begin(), permuted.drawn[0].end());
  EXPECT_EQ(permuted.drawn[0], in[0]) << "a permutation of a whole group";
  EXPECT_TRUE(permuted.drawn[1].empty());
  std::sort(permuted.drawn[2].begin(), permuted.drawn[2].end());
  EXPECT_EQ(permuted.drawn[2], in[1]);

  // Weights put all the mass of the second input group on 12.
  std::vector<double> w(14, 1.0);
  // Weights are looked up by observation number, not by position in the group, so w has 14 entries
  // in order to reach observation 13.
  w[10] = w[11] = w[13] = 0;
  // Only the first two input groups are given, since the map uses no other; the third would look
  // up w[20], past the end of the vector.
  const auto weighted = groupCumulativeWeights(w, {in[0], in[1]});
  ASSERT_EQ(weighted.size(), 2u);
  const ResamplePlan drawn = resampleGroups(true, out, in, map, 1, weighted, *g, kKeepSeed);
  EXPECT_EQ(drawn.drawn[2], (std::vector<int32_t>(4, 12)));
  EXPECT_TRUE(std::all_of(drawn.drawn[0].begin(), drawn.drawn[0].end(), [](int32_t v) { return v <= 2; }));
}

TEST(ResampleDraws, ProgressNamesTheGroupFromTheFirstMatchedOne) {
  ErrorReset guard;
  testing::ScopedScriptedUi ui;
  std::unique_ptr<RndGen> g = createRndGen(1);
  g->seed(5);
  const ObservationGroups in{{0, 1, 2}};
  const ObservationGroups out{{100}, {101, 102}};
  // The depth is taken beforehand and compared afterwards, so the check holds whatever level the
  // cursor started at.
  const int16_t depth = ui::BusyCursor::depth();
  // A leading output group without an input group is skipped, shown or not.
  (void)resampleGroups(true, out, in, std::vector<int32_t>{-1, 0}, 1, {}, *g, kKeepSeed);
  ASSERT_FALSE(ui->statusTexts().empty());
  // The skipped group still counts in the total of 2, so the first text already stands at 1 / 2,
  // or 50%.
  EXPECT_EQ(ui->statusTexts().front(), "Bootstrapping...50% (Group 1 of 2)");
  EXPECT_EQ(ui::BusyCursor::depth(), depth) << "the cursor is restored";
}

}  // namespace
}  // namespace tamrix
