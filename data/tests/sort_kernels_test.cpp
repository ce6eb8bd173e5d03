// The sort, rank and quantile kernels of vectors and series, their steps,
// and the small views and counters beside them.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "data/matrix/column_view.h"
#include "data/matrix/matrix.h"
#include "data/matrix/vector.h"
#include "data/series/series.h"
#include "data/tests/matrix_test_support.h"
#include "matrix/views/column_list.h"
#include "matrix/views/int_vector.h"
#include "objects/sample_range.h"
#include "platform/testing/test_objects.h"
#include "platform/testing/test_support.h"
#include "runtime/missing_value.h"
#include "tabulation/multi_index_counter.h"
#include "tabulation/multi_key_sort.h"
#include "tabulation/text_column_source.h"
#include "runtime/thread_error.h"
#include "runtime/type_codes.h"

namespace tamrix {
namespace {

using testing::TextCells;
using testing::vectorOf;

using testing::str;
using testing::TestPage;

// Marks places a kernel must leave alone. No result expected here equals it, so finding it again
// proves that nothing was written.
constexpr double kUntouched = -7;

// Takes all elements in storage order: the whole page for a series, column after column for a
// matrix.
std::vector<double> valuesOf(const BaseMatrix& m) {
  return std::vector<double>(m.elements(), m.elements() + m.elementCount());
}

// Compares lists in which NA has to stand at the same places; an NA on one side alone is a
// difference. Numbers may differ by less than 1e-12, an absolute bound that suits the small values
// used here.
MATCHER_P(NearlyEqualValues, expected, "") {
  if (arg.size() != expected.size()) {
    *result_listener << "size " << arg.size();
    return false;
  }
  for (size_t i = 0; i < arg.size(); ++i) {
    const bool same =
        isNA(expected[i]) ? isNA(arg[i]) : !isNA(arg[i]) && std::fabs(arg[i] - expected[i]) < 1e-12;
    if (!same) {
      *result_listener << "differs at " << i << ": " << arg[i];
      return false;
    }
  }
  return true;
}

// Holds one annual page that is remade when a test needs another length. Remaking ends the old
// page, so series made on it, and references to its range, must not be used afterwards; the series
// of one test are therefore given equal lengths.
class Kernels : public testing::ThreadErrorFixture {
 protected:
  // `count` years from 1990.
  void usePage(int32_t count) {
    made_.reset();  // first, so that the old page's end leaves the new one active
    made_.emplace(testing::annualFrom1990(count));
    page_ = &made_->page();
  }
  series* named(const char* name, const std::vector<double>& values) {
    // Values of another length than the page bring a new page of that length, so the copy below
    // always fits the series.
    if (page_->range().obsCount() != static_cast<int32_t>(values.size()))
      usePage(static_cast<int32_t>(values.size()));
    series* s = series::constructNamed(vstring(name), true, true, serieskind::kNumeric);
    EXPECT_NE(s, nullptr);
    if (s != nullptr) std::copy(values.begin(), values.end(), s->elements());
    return s;
  }
  // A reference into the current page. Tests copy it into a vsample of their own before they
  // narrow it.
  const vsample& whole() { return page_->range(); }

  std::optional<TestPage> made_{std::in_place};
  // Initialised from made_, so it has to be declared after it.
  workfile* page_ = &made_->page();
};

// The two 3s hold places 2 and 3 after the 1. Rule 0 gives them both places by entry, rule 1 the
// lower, rule 2 the higher and rule 3 the mean 2.5. Weighted, they cover ranks 2 to 6, so the
// lower is 2, the higher 6 and the mean 4.
TEST_F(Kernels, RanksOfASeriesUnderEveryTieRule) {
  series* x = named("X", {3, NA, 1, 3});
  series* w = named("W", {2, 5, 1.5, 3});
  series* out = named("R", std::vector<double>(4, kUntouched));
  struct Case {
    int32_t rule;
    bool weighted;
    std::vector<double> ranks;
  };
  // Ties broken by entry, so ordinal ranks are fixed. Weighted: the floored
  // weights 1 (for the 1) and 2 + 3 (for the two 3s).
  const Case cases[] = {
      {0, false, {2, kUntouched, 1, 3}}, {1, false, {2, kUntouched, 1, 2}},
      {2, false, {3, kUntouched, 1, 3}}, {3, false, {2.5, kUntouched, 1, 2.5}},
      {1, true, {2, kUntouched, 1, 2}},  {2, true, {6, kUntouched, 1, 6}},
      {3, true, {4, kUntouched, 1, 4}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "rule " << c.rule << (c.weighted ? " weighted" : ""));
    std::fill(out->elements(), out->elements() + 4, kUntouched);
    // The result counts the ranked values, 3 of 4. The NA at entry 1 gets no rank, its weight of 5
    // does not enter, and its output place stays as it was.
    EXPECT_EQ(x->ranks(*out, &whole(), c.rule, kTiesByEntry, c.weighted ? w : nullptr), 3);
    EXPECT_THAT(valuesOf(*out), NearlyEqualValues(c.ranks));
  }
  // Shuffled ties have no fixed order, so the test asks for what holds in any order: the two 3s
  // get ranks 2 and 3, which differ and add up to 5.
  EXPECT_EQ(x->ranks(*out, &whole(), 4, kTiesShuffled, nullptr), 3);
  EXPECT_EQ(out->valueAt(2), 1);
  EXPECT_EQ(out->valueAt(0) + out->valueAt(3), 5);
  EXPECT_NE(out->valueAt(0), out->valueAt(3));
  // Rules 0 and 4 give tied values separate ranks, and neither can be combined with weights.
  for (const int32_t rule : {0, 4, 5}) {
    SCOPED_TRACE(rule);
    threadErrorClear();
    EXPECT_EQ(x->ranks(*out, &whole(), rule, 0, w), 0);
    EXPECT_THAT(0, HasPendingError(500));
  }
  threadErrorClear();

  // The vector version ranks every element; NA sorts first.
  auto v = vectorOf({3, NA, 1, 3});
  Vector ranks;
  // The empty output vector is sized by the call. The NA takes rank 1 here, which moves the two 3s
  // to places 3 and 4 and their mean to 3.5.
  EXPECT_EQ(v->ranks(ranks, nullptr, 3, 0, nullptr), 4);
  EXPECT_THAT(valuesOf(ranks), NearlyEqualValues(std::vector<double>{3.5, 1, 2, 3.5}));

  // The refused call runs while the arguments are evaluated, so its error is already pending when
  // the body checks it. Clearing it keeps one refusal from passing for the next.
  const auto refused = [](int32_t got, int32_t error) {
    EXPECT_EQ(got, 0);
    EXPECT_THAT(0, HasPendingError(error));
    threadErrorClear();
  };
  // Source and output must be of one sort, both series or both vectors. A series also needs a
  // sample, which a vector does without.
  refused(v->ranks(*out, nullptr, 3, 0, nullptr), 227);
  refused(x->ranks(ranks, &whole(), 3, 0, nullptr), 227);
  refused(x->ranks(*out, nullptr, 3, 0, nullptr), 41);
  refused(x->quantiles(ranks, 4, nullptr, 1, nullptr), 41);
}

TEST_F(Kernels, SortingWithinHalfTheSampleMovesOnlyThoseValues) {
  series* x = named("X", {5, NA, 3, 1, 9, 2, NA, 0});
  vsample firstHalf(whole());
  // Positions count from 0 and both ends belong to the sample: observations 0 to 3. The 3 is
  // already in its place, so 5 and 1 change places around the NA.
  firstHalf.setRange(0, 3);
  x->sortValues(&firstHalf);
  EXPECT_THAT(valuesOf(*x), NearlyEqualValues(std::vector<double>{1, NA, 3, 5, 9, 2, NA, 0}));

  // By another series' values: the key's order, among the sample's observations.
  series* key = named("K", {0, 0, 0, 0, 3, 1, 0, 2});
  vsample secondHalf(whole());
  secondHalf.setRange(4, 7);
  // Of the last four values 9, 2, NA and 0 with the keys 3, 1, 0 and 2, the NA stays at its place
  // although its key is the lowest. The others follow their keys 1, 2, 3 as 2, 0, 9 in the places
  // left.
  x->sortByKey(*key, &secondHalf);
  EXPECT_THAT(valuesOf(*x), NearlyEqualValues(std::vector<double>{1, NA, 3, 5, 2, 0, NA, 9}));
  // Eight values fit the page, yet a vector is refused as the key of a series.
  auto notSeries = vectorOf(std::vector<double>(8, 1));
  x->sortByKey(*notSeries, &whole());
  EXPECT_THAT(0, HasPendingError(227));
  threadErrorClear();

  auto v = vectorOf({3, 1, 2});
  v->sortValues(nullptr);
  EXPECT_THAT(valuesOf(*v), NearlyEqualValues(std::vector<double>{1, 2, 3}));
  // Between vectors the lengths must agree: two keys cannot order three values.
  auto k = vectorOf({1, 0});
  v->sortByKey(*k, nullptr);
  EXPECT_THAT(0, HasPendingError(kMatrixSizeError));
}

TEST_F(Kernels, GroupsDistinctValuesAndNtiles) {
  series* x = named("X", {3, NA, 1, 3});
  series* out = named("G", std::vector<double>(4, kUntouched));
  // Equal values share a group number, counted from 1 in ascending order: the 1 is group 1 and
  // both 3s are group 2. The result counts the values placed, not the groups.
  EXPECT_EQ(x->tieGroups(*out, &whole(), 0, true), 3);
  EXPECT_THAT(valuesOf(*out), NearlyEqualValues(std::vector<double>{2, kUntouched, 1, 2}));
  auto distinct = vectorOf({kUntouched, kUntouched, kUntouched, kUntouched, kUntouched});
  // The output is cut from five places to three, one for each value that is not NA, and the result
  // 2 tells how many of them were filled. A reader has to stop at that count.
  EXPECT_EQ(x->distinctValues(*distinct, &whole(), 0), 2);
  EXPECT_THAT(valuesOf(*distinct), NearlyEqualValues(std::vector<double>{1, 3, kUntouched}));

  auto v = vectorOf({4, 1, 3, 2});
  Vector groups;
  // The lower half, 1 and 2, goes to group 1 and the upper half, 3 and 4, to group 2, written at
  // the places of the source values.
  EXPECT_EQ(v->ntiles(groups, 2, nullptr, 1, 3, nullptr), 4);
  EXPECT_THAT(valuesOf(groups), NearlyEqualValues(std::vector<double>{2, 1, 2, 1}));
  auto unchanged = vectorOf({9, 9, 9, 9});
  EXPECT_EQ(v->ntiles(*unchanged, 1, nullptr, 1, 3, nullptr), 4);
  EXPECT_THAT(valuesOf(*unchanged), NearlyEqualValues(std::vector<double>{9, 9, 9, 9}))
      << "g = 1 changes nothing";
  EXPECT_EQ(v->ntiles(*unchanged, 5, nullptr, 1, 3, nullptr), 4);
  EXPECT_THAT(valuesOf(*unchanged), NearlyEqualValues(std::vector<double>{9, 9, 9, 9}))
      << "g above n changes nothing";

  // A floored weight of 0 at the top ranks it above the total weight.
  auto three = vectorOf({1, 2, 3});
  auto weights = vectorOf({1, 1, 0.5});
  EXPECT_EQ(three->ntiles(groups, 2, nullptr, 1, 3, weights.get()), 0);
  EXPECT_THAT(0, HasPendingError(605));
}

TEST_F(Kernels, EmpiricalDistributionAndItsQuantiles) {
  auto v = vectorOf({2, 1, 2, 4});
  auto out = vectorOf({kUntouched, kUntouched, kUntouched, kUntouched, kUntouched, kUntouched});
  // One entry for each distinct value: 1 of 4 values is at most 1, 3 of 4 are at most 2, and all
  // are at most 4. The output keeps four places, one for each source value, and the last is not
  // written.
  EXPECT_EQ(v->ecdf(*out, nullptr, 1, 0, nullptr), 3);
  EXPECT_THAT(valuesOf(*out), NearlyEqualValues(std::vector<double>{0.25, 0.75, 1, kUntouched}));
  // The distribution value 1 at the top has no finite normal quantile and gives NA, but it still
  // counts as an entry.
  EXPECT_EQ(v->ecdfQuantiles(*out, nullptr, 1, 0, nullptr), 3);
  // Normal quantiles of 1/4 and 3/4 (published: 0.6744897501960817).
  EXPECT_THAT(valuesOf(*out), NearlyEqualValues(std::vector<double>{-0.6744897501960817, 0.6744897501960817,
                                                                    NA, kUntouched}));
  // Method 2 divides by N + 1 = 5 and so stays below 1: the positions 0.2, 0.6 and 0.8 all have a
  // finite logistic quantile.
  EXPECT_EQ(v->ecdfQuantiles(*out, nullptr, 2, 3, nullptr), 3);
  EXPECT_THAT(valuesOf(*out), NearlyEqualValues(std::vector<double>{std::log(0.2 / 0.8), std::log(0.6 / 0.4),
                                                                    std::log(0.8 / 0.2), kUntouched}));
  EXPECT_EQ(v->ecdfQuantiles(*out, nullptr, 1, 6, nullptr), 0);
  EXPECT_THAT(0, HasPendingError(281));
  threadErrorClear();

  // Gumbel positions over one value divide by N - 1 = 0.
  auto one = vectorOf({5});
  EXPECT_EQ(one->ecdf(*out, nullptr, 5, 0, nullptr), 0);
  EXPECT_THAT(0, HasPendingError(29));
  EXPECT_TRUE(isNA(out->elements()[0]));
}

// Reference quantiles from numpy (data/kernel_quantiles.py).
struct ReferenceQuantile {
  int32_t method;
  int32_t q;
  // Counts from 1: the k-th of the quantiles that q asks for stands in element k - 1.
  int32_t k;
  double value;
};

// Skips the heading line and turns commas into blanks so that >> can split the fields. A file that
// cannot be opened gives an empty list, not an error, and the caller's check of the row count
// catches that.
std::vector<ReferenceQuantile> referenceQuantiles() {
  std::ifstream in(std::string(TAMRIX_TEST_DATA_DIR) + "/kernel_quantiles.csv");
  std::vector<ReferenceQuantile> rows;
  std::string line;
  std::getline(in, line);
  while (std::getline(in, line)) {
    std::replace(line.begin(), line.end(), ',', ' ');
    std::istringstream fields(line);
    ReferenceQuantile r{};
    fields >> r.method >> r.q >> r.k >> r.value;
    rows.push_back(r);
  }
  return rows;
}

// Unsorted, with one tie (3.0 twice), negative values and a zero, so a kernel that forgets to sort
// or mishandles ties does not match.
const std::vector<double> kQuantileData = {4.5,  -1.25, 7.0, 3.0,  3.0,  10.5, 0.0,
                                           2.75, 8.0,   5.5, -3.0, 6.25, 1.0};

TEST_F(Kernels, QuantilesMatchNumpy) {
  const std::vector<ReferenceQuantile> rows = referenceQuantiles();
  ASSERT_EQ(rows.size(), 66u);
  auto v = vectorOf(kQuantileData);
  // The series holds the same values among NAs and observations outside the sample.
  std::vector<double> padded = {99, NA};
  padded.insert(padded.end(), kQuantileData.begin(), kQuantileData.end());
  padded.push_back(NA);
  padded.push_back(-99);
  // This makes a new page of 17 years, so it has to come before whole() is read for the sample.
  series* x = named("X", padded);
  vsample inner(whole());
  // Observations 1 to 15: the NAs at both ends are inside and must be skipped, while 99 and -99
  // lie outside and would shift the outer quantiles if they were read.
  inner.setRange(1, static_cast<int32_t>(padded.size()) - 2);
  Vector fromVector;
  Vector fromSeries;
  for (const ReferenceQuantile& r : rows) {
    SCOPED_TRACE(::testing::Message() << "method " << r.method << " q " << r.q << " k " << r.k);
    // The result is the number of quantiles written. Fatal on a mismatch, because the lines below
    // read element k - 1 of the output.
    ASSERT_EQ(v->quantiles(fromVector, r.q, nullptr, r.method, nullptr), r.q);
    ASSERT_EQ(x->quantiles(fromSeries, r.q, &inner, r.method, nullptr), r.q);
    EXPECT_NEAR(fromVector.elements()[r.k - 1], r.value, 1e-12);
    EXPECT_NEAR(fromSeries.elements()[r.k - 1], r.value, 1e-12);
  }
}

TEST_F(Kernels, WeightedQuantilesEqualThoseOfRepeatedValues) {
  auto v = vectorOf({5, 1, 4, 2});
  // A weight stands for that many copies: 5 twice, 1 once, 4 three times and 2 once are the seven
  // values of repeated. This holds for whole weights, so 1.5 is refused further down.
  auto weights = vectorOf({2, 1, 3, 1});
  auto repeated = vectorOf({5, 5, 1, 4, 4, 4, 2});
  for (int32_t method = 0; method <= 5; ++method) {
    SCOPED_TRACE(method);
    Vector weighted;
    Vector plain;
    ASSERT_EQ(v->quantiles(weighted, 3, nullptr, method, weights.get()), 3);
    ASSERT_EQ(repeated->quantiles(plain, 3, nullptr, method, nullptr), 3);
    EXPECT_THAT(valuesOf(weighted), NearlyEqualValues(valuesOf(plain)));
  }
  Vector out;
  auto fractional = vectorOf({2, 1.5, 3, 1});
  EXPECT_EQ(v->quantiles(out, 3, nullptr, 1, fractional.get()), 0);
  EXPECT_THAT(0, HasPendingError(706));
  EXPECT_EQ(str(threadErrorRecord().subject), "Non-integer frequency weight values are");
  threadErrorClear();

  auto nine = vectorOf({9, 9, 9});
  // Asking for no quantiles gives 0 just as a failure does; the two are told apart by the error
  // code, which stays 0 here.
  EXPECT_EQ(v->quantiles(*nine, 0, nullptr, 1, nullptr), 0);
  EXPECT_EQ(currentThreadErrorCode(), 0);
  EXPECT_EQ(nine->elementCount(), 0) << "q = 0 resizes to nothing";
  EXPECT_EQ(v->quantiles(out, 1, nullptr, 5, nullptr), 0);
  EXPECT_THAT(0, HasPendingError(703));
  EXPECT_EQ(str(threadErrorRecord().detail), "of adjusted number of quantiles");
  threadErrorClear();
  auto single = vectorOf({3});
  EXPECT_EQ(single->quantiles(out, 2, nullptr, 5, nullptr), 0);
  EXPECT_THAT(0, HasPendingError(29));
}

TEST_F(Kernels, PowerTransforms) {
  auto v = vectorOf({1, std::exp(2.0), NA, 4});
  v->powerTransform(4, 0.0, nullptr);
  EXPECT_THAT(valuesOf(*v), NearlyEqualValues(std::vector<double>{0, 2, NA, std::log(4.0)}))
      << "Box-Cox at 0 is ln";
  auto w = vectorOf({1, 4, 9});
  // Box-Cox with power 0.5 is (x^0.5 - 1) / 0.5: 4 gives (2 - 1) / 0.5 = 2 and 9 gives (3 - 1) /
  // 0.5 = 4. A power of 0 cannot be divided by and is the logarithm above.
  w->powerTransform(4, 0.5, nullptr);
  EXPECT_THAT(valuesOf(*w), NearlyEqualValues(std::vector<double>{0, 2, 4}));
  w->powerTransform(5, 3.0, nullptr);
  EXPECT_THAT(valuesOf(*w), NearlyEqualValues(std::vector<double>{0, 2, 4}));

  series* x = named("X", {2, 4, 8, 16});
  vsample middle(whole());
  middle.setRange(1, 2);
  // Code 2 takes reciprocals, and just observations 1 and 2 are in the sample, so 2 and 16 stay.
  // Code 3 then raises the whole series to the given power: 0.25 becomes 0.0625.
  x->powerTransform(2, 0.0, &middle);
  EXPECT_THAT(valuesOf(*x), NearlyEqualValues(std::vector<double>{2, 0.25, 0.125, 16}));
  x->powerTransform(3, 2.0, &whole());
  EXPECT_THAT(valuesOf(*x), NearlyEqualValues(std::vector<double>{4, 0.0625, 0.015625, 256}));
  // The constant series a created page makes among its built-in objects.
  auto* constant = dynamic_cast<series*>(page_->constantSeries());
  ASSERT_NE(constant, nullptr);
  constant->powerTransform(1, 0.0, nullptr);
  EXPECT_THAT(0, HasPendingError(kCannotBeModified));
}

TEST_F(Kernels, InterpolationAlongASort) {
  auto x = vectorOf({0, 1, 2, 3, 4, 5, 6});
  auto y = vectorOf({NA, 10, NA, NA, 40, NA, NA});
  const std::vector<uint8_t> known = {0, 1, 0, 0, 1, 0, 0};
  const MultiKeySort order = MultiKeySort::fromCount(7, false);
  // The flags, not the values, say which points are known. Between (1, 10) and (4, 40) the line
  // rises by 10 for each step of x, which gives 20 and 30. Points before the first known one or
  // after the last are not extrapolated and stay NA.
  y->interpolateSorted(*x, known, order, 0, 7);
  EXPECT_THAT(valuesOf(*y), NearlyEqualValues(std::vector<double>{NA, 10, 20, 30, 40, NA, NA}));
  // The last two arguments are a first position and a count: 3 + 5 = 8 goes past the seven
  // entries.
  y->interpolateSorted(*x, known, order, 3, 5);
  EXPECT_THAT(0, HasPendingError(kIndexOutOfRange));
  threadErrorClear();
  // There has to be one flag for each entry; three flags for seven are refused.
  y->interpolateSorted(*x, std::vector<uint8_t>(3, 1), order, 0, 7);
  EXPECT_THAT(0, HasPendingError(16));
  threadErrorClear();

  // Equal x at both ends: spaced by sort position instead.
  auto flat = vectorOf({1, 1, 1, 1});
  auto z = vectorOf({0, NA, NA, 9});
  z->interpolateSorted(*flat, std::vector<uint8_t>{1, 0, 0, 1}, MultiKeySort::fromCount(4, false), 0, 4);
  EXPECT_THAT(valuesOf(*z), NearlyEqualValues(std::vector<double>{0, 9.0 / 4, 18.0 / 4, 9}));

  auto tableX = vectorOf({20, 0, 10});
  auto tableY = vectorOf({400, 0, 100});
  // The table is stored out of order, and the sort gives its order by x: 0, 10, 20. Neither table
  // vector is moved.
  MultiKeySort tableSort = MultiKeySort::fromCount(3, false);
  tableSort.addKeyArray(tableX->elements(), false, 0);
  auto points = vectorOf({15, -1, 20, 5, 21, 10});
  auto out = vectorOf(std::vector<double>(6, kUntouched));
  // 15 lies midway between (10, 100) and (20, 400) and gives 250. The ends of the table belong to
  // it, so 20 gives 400, while -1 and 21 are outside and give NA.
  out->interpolateAtPoints(*tableX, *tableY, tableSort, *points, MultiKeySort::fromCount(6, false), 0, 6);
  EXPECT_THAT(valuesOf(*out), NearlyEqualValues(std::vector<double>{250, NA, 400, 50, NA, 100}));
}

TEST_F(Kernels, ReorderingSteps) {
  auto v = vectorOf({10, 20, 30});
  MultiKeySort byKey = MultiKeySort::fromCount(3, false);
  const double key[] = {2, 0, 1};
  // The keys 2, 0, 1 put the entries in the order 1, 2, 0. Gathering reads v in that order into
  // another vector; reorderBySort does the same in place.
  byKey.addKeyArray(key, false, 0);
  Vector gathered(3, true, true);
  gathered.gatherBySort(*v, byKey);
  EXPECT_THAT(valuesOf(gathered), NearlyEqualValues(std::vector<double>{20, 30, 10}));
  v->reorderBySort(byKey);
  EXPECT_THAT(valuesOf(*v), NearlyEqualValues(std::vector<double>{20, 30, 10}));
  // Takes the entry at each position of the first sort and puts it where the second sort points. v
  // is {20, 30, 10} by now, so entries 1, 2, 0 are 30, 10, 20.
  v->moveBySorts(byKey, MultiKeySort::fromCount(3, false));
  EXPECT_THAT(valuesOf(*v), NearlyEqualValues(std::vector<double>{30, 10, 20}))
      << "entries 1, 2, 0 go to 0, 1, 2";
  Vector shorter(2, true, true);
  shorter.reorderBySort(byKey);
  EXPECT_THAT(0, HasPendingError(kMatrixSizeError));
  threadErrorClear();
  // Both sorts have to be of the same length, since their positions are paired.
  v->moveBySorts(byKey, MultiKeySort::fromCount(2, false));
  EXPECT_THAT(0, HasPendingError(500));
}

TEST_F(Kernels, IntegerChecksAndShiftBounds) {
  series* x = named("X", {1, 2.5, NA, 4, 5});
  int32_t failing = -1;
  EXPECT_FALSE(x->allIntegers(whole(), 0, &failing, false));
  EXPECT_EQ(failing, 1);
  vsample tail(whole());
  tail.setRange(2, 4);
  // The NA at observation 2 passes unless the last argument asks for it to be refused, as in the
  // next call. A passing check says nothing about the absence of NAs.
  EXPECT_TRUE(x->allIntegers(tail, 0, &failing, false));
  EXPECT_FALSE(x->allIntegers(tail, 0, &failing, true));
  EXPECT_EQ(failing, 2);
  EXPECT_FALSE(x->allIntegers(tail, -1, &failing, false)) << "shifted onto 2.5";
  // The failing place is the observation of the sample, 2, not the shifted place 1 where the 2.5
  // stands.
  EXPECT_EQ(failing, 2);

  vsample range(whole());  // 0 .. 4 of 5
  // These bounds keep i + shift inside the range: with -2 the first usable observation is 2, and
  // with 2 the last is 4 - 2 = 2. A shift away from an end does not move that end.
  EXPECT_EQ(range.firstIndexForShift(-2), 2);
  EXPECT_EQ(range.firstIndexForShift(1), 0);
  EXPECT_EQ(range.lastIndexForShift(2), 2);
  EXPECT_EQ(range.lastIndexForShift(-1), 4);
}

TEST_F(Kernels, KeysFromVectorsAndTextColumns) {
  auto v = vectorOf({3, NA, 1});
  MultiKeySort sort = MultiKeySort::fromCount(3, false);
  // NA sorts before the values, so the order is entry 1 (NA), entry 2 (the 1), entry 0 (the 3).
  // The comparison below follows the same order, which keeps the two in agreement.
  sort.addVector(*v, false, 0);
  EXPECT_EQ(sort.entryAt(0), 1);
  EXPECT_EQ(sort.entryAt(1), 2);
  EXPECT_EQ(sort.entryAt(2), 0);
  EXPECT_EQ(compareSeriesObservations(*v, 0, 2), 1);
  EXPECT_EQ(compareSeriesObservations(*v, 1, 2), -1) << "NA below every value";
  EXPECT_EQ(compareSeriesObservations(*v, 1, 1), 0);

  const TextCells texts({"b", "", "ab"});
  MultiKeySort byText = MultiKeySort::fromCount(3, false);
  // Descending turns the whole order around, the empty text included: "b", "ab", "" are the
  // entries 0, 2, 1.
  byText.addVector(texts, true, 0);
  EXPECT_EQ(byText.entryAt(0), 0);
  EXPECT_EQ(byText.entryAt(2), 1) << "the empty text last when descending";
  EXPECT_EQ(compareSeriesObservations(texts, 2, 0), -1);
  EXPECT_EQ(compareSeriesObservations(texts, 1, 2), -1);

  auto shortKey = vectorOf({1});
  sort.addVector(*shortKey, false, 0);
  EXPECT_THAT(0, HasPendingError(16));
}

TEST_F(Kernels, ColumnViewsSumsAndCounters) {
  Matrix m(2, 3, true);  // 2 columns of 3 rows
  // Stored column after column: the first column is 1, NA, 3 and the second is 4, 5, NA.
  const double values[] = {1, NA, 3, 4, 5, NA};
  std::copy(std::begin(values), std::end(values), m.elements());
  const ColumnView second(m, 1, nullptr);
  ASSERT_EQ(second.length, 3);
  EXPECT_EQ(second[0], 4);
  IntVector rows;
  rows.allocate(3);
  for (int32_t i = 0; i < 3; ++i) rows[i] = i;
  // Removes the rows where the column is NA and returns how many went. Row 2 is dropped, so rows 0
  // and 1 remain and the list itself is shortened.
  EXPECT_EQ(narrowIndicesByColumn(rows, second), 1);
  ASSERT_EQ(rows.length, 2);
  EXPECT_EQ(rows[1], 1);
  int32_t skipped = 0;
  const ColumnView first(m, 0, nullptr);
  EXPECT_EQ(sumSkippingNA(first, nullptr, &skipped), 4);
  EXPECT_EQ(skipped, 1);
  // Over rows 0 and 1 of the first column: 1 is summed and the NA is skipped. The count is set
  // anew by each call, as adding to the former 1 would give 2.
  EXPECT_EQ(sumSkippingNA(first, &rows, &skipped), 1);
  EXPECT_EQ(skipped, 1);
  // A column past the last gives an empty view and not a failure, so a caller has to look at the
  // length before reading.
  EXPECT_EQ(ColumnView(m, 2, nullptr).length, 0);

  ColumnList list = ColumnList::viewOfObject(m, true);
  ASSERT_EQ(list.count, 2);
  EXPECT_EQ(list.row, 3);
  EXPECT_TRUE(isNA(list.columnView(1)[2]));
  EXPECT_EQ(list.columnView(1)[1], 5);
  EXPECT_EQ(list.columnView(2).length, 0);

  // The clone has storage of its own, so the 42 written to rows does not reach it.
  IntVector copy = rows.clone();
  rows[0] = 42;
  EXPECT_EQ(copy.length, 2);
  EXPECT_EQ(copy[0], 0);

  // Each index is given as first, last, step and a further number that is 0 here. 1 to 2 by 1 and
  // 0 to 2 by 10 give 2 x 3 = 6 places, with the first index moving fastest. After the last place
  // nextAll returns false and starts over, so the loop ends with the counter ready for use again.
  MultiIndexCounter counter({{1, 2, 1, 0}, {0, 2, 10, 0}});
  EXPECT_EQ(counter.count(), 6);
  std::vector<int64_t> offsets = {counter.offset()};
  while (counter.nextAll()) offsets.push_back(counter.offset());
  EXPECT_EQ(offsets, (std::vector<int64_t>{1, 2, 11, 12, 21, 22}));
  EXPECT_EQ(counter.offset(), 1) << "back at the start";
  // With no index at all there is still one place, as for an empty product.
  EXPECT_EQ(MultiIndexCounter().count(), 1);
}

}  // namespace
}  // namespace tamrix
