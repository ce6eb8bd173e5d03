// Keys grouped by coded values, the unique rows of a list of series, and
// series of group statistics and group numbers over a page.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "data/matrix/vector.h"
#include "data/series/group_series.h"
#include "data/series/series.h"
#include "data/series/series_alpha.h"
#include "data/tests/matrix_test_support.h"
#include "objects/sample_range.h"
#include "platform/testing/test_objects.h"
#include "platform/testing/test_support.h"
#include "runtime/missing_value.h"
#include "tabulation/contraction.h"
#include "tabulation/multi_key_sort.h"
#include "tabulation/text_column_source.h"
#include "runtime/sample_observations.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

using testing::TextCells;
using testing::vectorOf;

using ::testing::ElementsAre;
using testing::TestPage;

// Always reports an index, so code under test is sent to the listed positions even when they have
// no gap. The list must not be empty, because front and back are undefined on an empty vector.
class Positions : public SampleObservations {
 public:
  explicit Positions(std::vector<int32_t> p) : p_(std::move(p)) {}
  int32_t firstObservation() const override { return p_.front(); }
  int32_t lastObservation() const override { return p_.back(); }
  bool hasObservationIndex() const override { return true; }
  int32_t includedCount() const override { return static_cast<int32_t>(p_.size()); }
  const int32_t* observationIndex() override { return p_.data(); }

 private:
  std::vector<int32_t> p_;
};

// The value a coded key groups by: every NaN alike, -0 as 0.
double canonical(double x) { return std::isnan(x) ? -1e300 : (x == 0 ? 0.0 : x); }

class GroupSeries : public testing::ThreadErrorFixture {
 protected:
  // `count` years from 1990.
  void usePage(int32_t count) {
    made_.reset();  // first, so that the old page's end leaves the new one active
    made_.emplace(testing::annualFrom1990(count));
    // Borrowed from the page object in made_, so it must be set again whenever that object is
    // replaced.
    page_ = &made_->page();
  }
  std::optional<TestPage> made_;
  workfile* page_ = nullptr;
};

// Coding promises only that equal values end up next to each other, so the test checks the
// grouping and never the order of the groups.
TEST_F(GroupSeries, CodedKeysMakeEqualValuesAdjacent) {
  std::mt19937 rng(5);
  std::vector<double> values(500);
  for (auto& x : values) {
    const uint32_t r = rng() % 40;
    // r = 17 and r = 34 give a plain 0 and r = 1 gives -0, so both zeros can occur and must share
    // a run. With NaN, infinity and 0 to 16 there are at most 19 groups.
    x = r == 0 ? NAN : (r == 1 ? -0.0 : (r == 2 ? INFINITY : static_cast<double>(r % 17)));
  }
  const auto v = vectorOf(values);
  MultiKeySort coded = MultiKeySort::fromCount(500, false);
  ASSERT_TRUE(coded.addCodedKey(*v, true));
  MultiKeySort byValue = MultiKeySort::fromCount(500, false);
  byValue.addVector(*v, false, kTiesAsSorted);
  EXPECT_EQ(coded.keyCount(), 1);
  // An ordinary sort by value serves as the independent count of distinct values. Level 0 counts
  // the finest runs; level 1, above the only key, sees everything as one.
  EXPECT_EQ(coded.runCount(0), byValue.runCount(0));
  EXPECT_EQ(coded.runCount(1), 1);
  // Inside a run every value is the same; neighbouring runs differ, and no
  // value comes back after its run ended.
  std::map<double, int32_t> runOfValue;
  int32_t run = 0;
  for (int32_t p = 0; p < 500; ++p) {
    // entryAt turns a sorted position back into an index of values. The canonical form is needed
    // because a NaN has no place in the ordering of a std::map key.
    const double x = canonical(values[static_cast<size_t>(coded.entryAt(p))]);
    // emplace keeps the run number of the first sighting, so a value that returns in a later run
    // shows up as a mismatch with the current one.
    const auto [it, inserted] = runOfValue.emplace(x, run);
    EXPECT_EQ(it->second, run) << "value " << x << " split over two runs";
    // The break is reported at the last entry of a run, the final one included, so run ends up
    // equal to the number of runs.
    if (coded.breakLevel(p) > 0) ++run;
  }
  EXPECT_EQ(run, coded.runCount(0));

  // Texts group byte for byte; without coding the caller adds by value.
  const TextCells texts({"b", "", "ab", "b", "", "ab", "c"});
  MultiKeySort words = MultiKeySort::fromCount(7, false);
  ASSERT_TRUE(words.addCodedKey(texts, true));
  EXPECT_EQ(words.runCount(0), 4);
  // With coding off a text source is refused: the call returns false and the key count stays at 1.
  EXPECT_FALSE(words.addCodedKey(texts, false));
  EXPECT_EQ(words.keyCount(), 1);
  const auto short3 = vectorOf({1, 2, 3});
  // Three values cannot key seven entries, so this refusal also sets an error.
  EXPECT_FALSE(words.addCodedKey(*short3, true));
  EXPECT_THAT(words, HasPendingError(kSortSizeMismatchError));
}

TEST_F(GroupSeries, UniqueRowsKeepTheLastObservationOfEachCombination) {
  std::mt19937 rng(8);
  const int32_t n = 300;
  std::vector<double> a(n), b(n);
  for (int32_t i = 0; i < n; ++i) {
    // Five numbers and NaN, crossed with the four values of b, give at most 24 combinations for
    // 300 rows, so repeats are certain.
    a[static_cast<size_t>(i)] = rng() % 13 == 0 ? NAN : static_cast<double>(rng() % 5);
    b[static_cast<size_t>(i)] = static_cast<double>(rng() % 4);
  }
  const auto va = vectorOf(a);
  const auto vb = vectorOf(b);
  const vmatrix* list[] = {va.get(), vb.get()};
  std::vector<int32_t> positions;
  // Steps of 1 to 3 keep the positions ascending, which both binary_search and the sample's first
  // and last observation depend on.
  for (int32_t i = 0; i < n; i += 1 + static_cast<int32_t>(rng() % 3)) positions.push_back(i);
  Positions sample(positions);
  for (const bool withSample : {false, true}) {
    SCOPED_TRACE(withSample ? "sample" : "whole");
    std::map<std::pair<double, double>, int32_t> lastOf;
    for (int32_t i = 0; i < n; ++i) {
      if (withSample && !std::binary_search(positions.begin(), positions.end(), i)) continue;
      // i ascends, so a later observation overwrites an earlier one and the map ends with the last
      // of each combination.
      lastOf[{canonical(a[static_cast<size_t>(i)]), b[static_cast<size_t>(i)]}] = i;
    }
    std::vector<int32_t> expected;
    for (const auto& [combination, last] : lastOf) expected.push_back(last);
    std::sort(expected.begin(), expected.end());
    // The stale -5 shows that old contents are discarded: left in place, it would make the
    // comparison fail.
    std::vector<int32_t> buffer{-5};
    uniqueRowEntries(buffer, list, withSample ? &sample : nullptr);
    // The order of the returned entries is not part of the check, so both sides are sorted.
    std::sort(buffer.begin(), buffer.end());
    EXPECT_EQ(buffer, expected);
  }
}

TEST_F(GroupSeries, StatisticsAndGroupNumbersFillNewSeries) {
  usePage(6);
  // Groups by key: A = {0, 3, 5}, B = {1, 4}, C = {2}; C has no source.
  const std::vector<int32_t> key{0, 1, 2, 0, 1, 0};
  const auto data = vectorOf({1, 10, NA, 3, 30, 5});
  MultiKeySort destination = MultiKeySort::fromCount(6, false);
  destination.addIntKey(key.data(), false, kTiesByEntry);
  // Entries follow the group order of destination, A before B, and entry 2 is left out, which
  // leaves C without a source.
  std::vector<int32_t> wanted{0, 3, 5, 1, 4};
  const MultiKeySort source =
      MultiKeySort::subsetByIndices(destination, IntVector::overData(wanted.data(), 5));

  // The median of a group is written to all its observations: A has 1, 3, 5 and gets 3, B has 10,
  // 30 and gets 20.
  const auto medians =
      newGroupStatisticSeries(destination, *data, source, kContractMedian, false, 0, nullptr);
  ASSERT_NE(medians, nullptr);
  EXPECT_EQ(medians->valueAt(0), 3);
  EXPECT_EQ(medians->valueAt(5), 3);
  EXPECT_EQ(medians->valueAt(4), 20);
  EXPECT_TRUE(std::isnan(medians->valueAt(2))) << "a group without source observations stays NA";

  const auto numbers = newGroupNumberSeries(destination, source, false);
  ASSERT_NE(numbers, nullptr);
  EXPECT_EQ(numbers->valueAt(3), 0) << "the first group is 0";
  EXPECT_EQ(numbers->valueAt(1), 1);
  EXPECT_TRUE(std::isnan(numbers->valueAt(2)));

  // Code 11 on texts counts the non-empty texts of each group as a number.
  const TextCells texts({"x", "", "z", "", "w", "v"});
  // A holds "x", "" and "v", so it counts 2; B holds "" and "w" and counts 1.
  const auto counts = newGroupStatisticSeries(destination, texts, source, kContractNobs, false, 0, nullptr);
  ASSERT_NE(counts, nullptr);
  EXPECT_EQ(counts->valueAt(0), 2);
  EXPECT_EQ(counts->valueAt(4), 1);
  EXPECT_TRUE(std::isnan(counts->valueAt(2)));
  // Other codes on texts give an alpha series of the chosen texts.
  const auto firsts = newGroupStatisticSeries(destination, texts, source, kContractFirst, false, 0, nullptr);
  ASSERT_NE(firsts, nullptr);
  // The result comes back as a general series, so the cast proves that texts produced the alpha
  // kind before textAt is used.
  const auto* alpha = dynamic_cast<const seriesAlpha*>(firsts.get());
  ASSERT_NE(alpha, nullptr);
  for (int32_t obs : {0, 3, 5}) EXPECT_EQ(alpha->textAt(obs), "x") << obs;
  EXPECT_EQ(alpha->textAt(2), "") << "a group without source observations stays empty";
  const auto tooShort = vectorOf({1, 2});
  // Two values cannot serve six entries: no series is returned and the size error is set.
  EXPECT_EQ(newGroupStatisticSeries(destination, *tooShort, source, kContractMean, false, 0, nullptr),
            nullptr);
  EXPECT_THAT(texts, HasPendingError(kSortSizeMismatchError));
}

}  // namespace
}  // namespace tamrix
