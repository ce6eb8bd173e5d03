// Order, missing-value and run checks of identifier values, the supported
// date range and the bounds of groups.

#include "workfile/structure/identifier_order.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "matrix/ordering/indexed_comparator.h"
#include "runtime/missing_value.h"

namespace tamrix {
namespace {

using ::testing::ElementsAreArray;

// A NaN is unequal to everything under ==, itself included, so the match needs its own rule: two
// NaNs match, a NaN and a number do not.
TEST(IdentifierOrder, DoublesMatchTreatsEveryNaNAlike) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  EXPECT_TRUE(doublesMatch(NA, NA));
  EXPECT_TRUE(doublesMatch(NA, nan));
  EXPECT_FALSE(doublesMatch(NA, 0.0));
  EXPECT_FALSE(doublesMatch(0.0, nan));
  EXPECT_TRUE(doublesMatch(inf, inf)) << "infinities compare as numbers";
  EXPECT_FALSE(doublesMatch(inf, -inf));
  EXPECT_TRUE(doublesMatch(-0.0, 0.0));
}

TEST(IdentifierOrder, SupportedDateRange) {
  // Day numbers from Python (objects/tests/data/make_calendar_part_days.py).
  EXPECT_FALSE(isDateInSupportedRange(DatePair{657070, 0}));        // 1799-12-31
  EXPECT_TRUE(isDateInSupportedRange(DatePair{657071, 0}));         // 1800-01-01
  EXPECT_TRUE(isDateInSupportedRange(DatePair{766643, 86399999}));  // 2099-12-31
  EXPECT_FALSE(isDateInSupportedRange(DatePair{766644, 0}));        // 2100-01-01
  EXPECT_FALSE(isDateInSupportedRange(kNADate));
}

// `ties` and `missing` say whether the check gets a place to report ties and missing values, which
// also decides whether it accepts them. Where one is false, its expected count or place is not
// compared. Flag 1 is ascending, 2 descending, 3 both and 0 neither.
struct RunCase {
  const char* what;
  std::vector<double> values;
  bool ties;
  bool missing;
  int32_t flags;
  int32_t tieCount;
  int32_t place;
  std::vector<int32_t> runs;
};

TEST(IdentifierOrder, RunOrderCases) {
  // Ties count equal neighbours, so {1, 2, 2, 3} gives 1 and three sevens give 2; two missing
  // values side by side count as well. `runs` holds the lengths of equal stretches, {1, 2, 1} for
  // the first case. {1, 3, 2} stops with {1, 1}, while a missing value inside the series leaves
  // none.
  const RunCase cases[] = {
      {"ascending with a tie", {1, 2, 2, 3}, true, false, 1, 1, 3, {1, 2, 1}},
      {"a tie not allowed", {1, 2, 2, 3}, false, false, 0, 0, 3, {1}},
      {"leading missing, descending", {NA, 5, 4}, false, true, 2, 0, 1, {1, 1, 1}},
      {"missing inside", {1, NA, 3}, true, true, 0, 0, 0, {}},
      {"trailing missing run with ties", {1, 2, NA, NA}, true, true, 1, 1, 2, {1, 1, 2}},
      {"trailing missing run without ties", {1, 2, NA, NA}, false, true, 0, 0, 2, {2}},
      {"all equal", {7, 7, 7}, true, false, 3, 2, 3, {3}},
      {"neither order", {1, 3, 2}, true, false, 0, 0, 3, {1, 1}},
      {"missing without a place", {NA, 1}, true, false, 0, 0, 3, {}},
      {"all missing", {NA, NA}, true, true, 0, 0, 3, {}},
  };
  for (const RunCase& c : cases) {
    SCOPED_TRACE(c.what);
    // The table expects none of these start values, so an output left untouched fails; the cases
    // without runs also show that the list is emptied.
    int32_t ties = -1, place = -1;
    std::vector<int32_t> runs{99};
    const int32_t flags =
        checkSeriesOrder(c.values, {}, c.ties ? &ties : nullptr, c.missing ? &place : nullptr, &runs);
    EXPECT_EQ(flags, c.flags);
    if (c.ties) {
      EXPECT_EQ(ties, c.tieCount);
    }
    if (c.missing) {
      EXPECT_EQ(place, c.place);
    }
    EXPECT_THAT(runs, ElementsAreArray(c.runs));
  }
}

TEST(IdentifierOrder, RunsThroughAnIndexFromAStart) {
  const std::vector<double> values{9, 3, 1, 2};
  const std::vector<int32_t> index{0, 2, 3, 1};  // 9, then 1, 2, 3
  int32_t ties = 0;
  // Starting at place 1 passes over the 9 and the rest rises. From place 0 the 9 falls to 1 and
  // then rises, which is neither order.
  EXPECT_EQ(checkRunOrder(3, values, index, &ties, nullptr, nullptr, 1), 1);
  EXPECT_EQ(checkRunOrder(4, values, index, &ties, nullptr, nullptr, 0), 0);
  EXPECT_EQ(checkSeriesOrder(values, index, &ties, nullptr, nullptr), 0);
}

// Texts compared as the comparator of a text column would.
class TextColumn final : public IIndexedComparator {
 public:
  explicit TextColumn(std::vector<std::string> cells) : cells_(std::move(cells)) {}
  // Works on observations, as the index has already been applied by the caller. Just the sign of
  // the result counts, and the two bool outputs stay as the caller set them.
  int32_t compare(int32_t i, int32_t j, int32_t, bool&, bool&) override {
    return cells_[static_cast<size_t>(i)].compare(cells_[static_cast<size_t>(j)]);
  }

 private:
  std::vector<std::string> cells_;
};

TEST(IdentifierOrder, RunOrderWithAComparatorAndPresenceBytes) {
  TextColumn column({"", "b", "a", "a"});
  // With stride 2 the bytes read are 0, 1, 1, 1, so only the first cell is missing. The 0xFF bytes
  // between them would count as present if the stride were ignored.
  const uint8_t present[] = {0, 0xFF, 1, 0xFF, 1, 0xFF, 1, 0xFF};  // stride 2
  int32_t ties = -1, place = -1;
  std::vector<int32_t> runs;
  EXPECT_EQ(checkRunOrderWith(column, present, 2, 4, {}, &ties, &place, &runs, 0), 2);
  EXPECT_EQ(place, missingplace::kAtStart);
  EXPECT_EQ(ties, 1);
  EXPECT_THAT(runs, ElementsAreArray({1, 1, 2}));
}

TEST(IdentifierOrder, BoundPositions) {
  // A group at sort places 2 and 3 (observations 5 and 1) at calendar
  // positions 10 and 11.
  const std::vector<int32_t> order{0, 4, 5, 1, 2, 3};
  // Indexed by observation, not by sort place: places 2 and 3 lead through `order` to observations
  // 5 and 1.
  std::vector<int32_t> positions(6, -1);
  positions[5] = 10;
  positions[1] = 11;
  struct Case {
    const char* what;
    int32_t kind, offset;
    bool between;
    int32_t result;
  };
  // @FIRST counts from 10 and @LAST from 11, so @FIRST+2 is 12 and @LAST-3 is 8, both outside the
  // group. The ALL kinds count from 100 and 200 whatever the group, and a date comes back as the
  // offset given.
  const Case cases[] = {
      {"@FIRST+2 past a group of two", boundkind::kFirst, 2, false, 12},
      {"@FIRST+1 inside", boundkind::kFirst, 1, false, 11},
      {"@FIRST+2 between", boundkind::kFirst, 2, true, 12},
      {"@FIRST-3", boundkind::kFirst, -3, false, 7},
      {"@LAST-1 inside", boundkind::kLast, -1, false, 10},
      {"@LAST-3 past the start", boundkind::kLast, -3, false, 8},
      {"@LAST+2", boundkind::kLast, 2, false, 13},
      {"@FIRSTALL+1", boundkind::kFirstAll, 1, false, 101},
      {"@LASTALL-1", boundkind::kLastAll, -1, false, 199},
      {"a date", boundkind::kDate, 42, false, 42},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(boundPosition(order, positions, 100, 200, 2, 3, c.kind, c.offset, c.between), c.result);
  }
}

}  // namespace
}  // namespace tamrix
