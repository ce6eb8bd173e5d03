#include "workfile/structure/structure_bounds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "runtime/dates/date_arithmetic.h"
#include "runtime/dates/frequency_calendar.h"
#include "runtime/error_codes.h"
#include "runtime/thread_error.h"
#include "workfile/structure/identifier_order.h"

namespace tamrix {
namespace {

FrequencyCalendar calendarOf(int32_t unit) {
  FrequencyCalendar c;
  EXPECT_TRUE(c.configureAt(unit, 1, nullptr, DatePair{730119, 0}, 2, false));  // 2000-01-01
  return c;
}

int32_t positionOf(const char* text, const FrequencyCalendar& calendar, bool isEnd) {
  StructureBound b;
  EXPECT_TRUE(parseStructureBound(text, &calendar, isEnd, b)) << text;
  EXPECT_EQ(b.kind, boundkind::kDate);
  return b.offset;
}

TEST(StructureBounds, KeywordBoundsAndTheirErrors) {
  struct Case {
    const char* text;
    int32_t kind;
    int32_t offset;
    bool ok;
  };
  const Case cases[] = {
      {"@LAST-2", boundkind::kLast, -2, true},
      {" @firstall+3 ", boundkind::kFirstAll, 3, true},
      {"@LASTALL", boundkind::kLastAll, 0, true},
      {"@FIRST+1x", boundkind::kFirst, 1, true},
      {"@FIRST - 4", boundkind::kFirst, 0, false},
      {"@FIRST 3", 0, 0, false},
      {"@FIRST+", 0, 0, false},
      {"@FIRST-x", 0, 0, false},
      {"@FIRSTX", 0, 0, false},
      {"@LAST-2147483648", boundkind::kLast, -2147483647 - 1, true},
      {"@LAST+2147483648", 0, 0, false},
      {"@FIRST+99999999999", 0, 0, false},
      {"@FIRST+999999999999999999999999", 0, 0, false},
  };
  for (const Case& c : cases) {
    threadErrorClear();
    StructureBound b;
    const bool ok = parseStructureBound(c.text, nullptr, false, b);
    ASSERT_EQ(ok, c.ok) << c.text;
    if (ok) {
      EXPECT_EQ(b.kind, c.kind) << c.text;
      EXPECT_EQ(b.offset, c.offset) << c.text;
    } else {
      EXPECT_EQ(currentThreadErrorCode(), kBadBoundError) << c.text;
    }
  }
  // Dates need a calendar and must be dates.
  threadErrorClear();
  StructureBound b;
  EXPECT_FALSE(parseStructureBound("2000", nullptr, false, b));
  EXPECT_EQ(currentThreadErrorCode(), kBadBoundError);
  threadErrorClear();
  const FrequencyCalendar annual = calendarOf(dateunit::kYear);
  EXPECT_FALSE(parseStructureBound("nonsense", &annual, false, b));
  EXPECT_EQ(currentThreadErrorCode(), kBadBoundError);
  threadErrorClear();
}

TEST(StructureBounds, DateBoundsArePositionsOfTheCalendar) {
  const FrequencyCalendar annual = calendarOf(dateunit::kYear);
  EXPECT_EQ(positionOf("2005", annual, false) - positionOf("2000", annual, false), 5);
  EXPECT_EQ(positionOf("2005", annual, true), positionOf("2005", annual, false));
  // Five-day weeks: 2000-01-08 is a Saturday. As an end it ends on the
  // Friday before; as a start it starts on the Monday after.
  const FrequencyCalendar business = calendarOf(dateunit::kBusinessDay);
  const int32_t friday = positionOf("2000-01-07", business, false);
  EXPECT_EQ(positionOf("2000-01-08", business, true), friday);
  EXPECT_EQ(positionOf("2000-01-08", business, false), friday + 1);
  EXPECT_EQ(positionOf("2000-01-10", business, false), friday + 1);
}

// Groups given as lists of positions, laid out in sort order.
struct Layout {
  std::vector<int32_t> positions;
  std::vector<int32_t> groupLast;
};
Layout layout(const std::vector<std::vector<int32_t>>& groups) {
  Layout l;
  for (const auto& g : groups) {
    l.positions.insert(l.positions.end(), g.begin(), g.end());
    l.groupLast.push_back(static_cast<int32_t>(l.positions.size()) - 1);
  }
  return l;
}

ResizePlan plan(const Layout& l, int32_t g, int32_t G, StructureBound s, StructureBound e, ResizeFlags f) {
  return planResize({}, l.groupLast, l.positions, g, G, s, e, f);
}

TEST(StructureBounds, PlansOfTheUsualBalancingCases) {
  // Positions 0, 1, 3, 4, 6: @LAST-2 counts observations without between
  // (ends at the third, position 3) and positions with it (6 - 2 = 4).
  const Layout five = layout({{0, 1, 3, 4, 6}});
  const StructureBound first{boundkind::kFirst, 0};
  const StructureBound lastMinus2{boundkind::kLast, -2};
  ResizePlan p = plan(five, 0, 6, first, lastMinus2, {});
  EXPECT_EQ(p.removed, 2);
  EXPECT_EQ(p.inserted, 0);
  EXPECT_EQ(p.gaps, 1);
  EXPECT_EQ(p.maxEnd, 3);
  p = plan(five, 0, 6, first, lastMinus2, {true, false, false});
  EXPECT_EQ(p.removed, 1);
  EXPECT_EQ(p.inserted, 1);  // position 2
  EXPECT_EQ(p.maxEnd, 4);

  // 2000-2004 and 2002-2006 (positions 0-4 and 2-6), @FIRSTALL with
  // balanced starts: two inserted before the second group.
  const Layout annual = layout({{0, 1, 2, 3, 4}, {2, 3, 4, 5, 6}});
  p = plan(annual, 0, 6, {boundkind::kFirstAll, 0}, {boundkind::kLast, 0}, {false, true, false});
  EXPECT_EQ(p.inserted, 2);
  EXPECT_EQ(p.removed, 0);
  EXPECT_EQ(resizeQuestionText(p), "Resize involves inserting 2 observations.\n\nContinue?");

  // A start after the first group's end removes it completely.
  p = plan(annual, 0, 6, {boundkind::kDate, 5}, {boundkind::kLastAll, 0}, {});
  EXPECT_EQ(p.groupsRemoved, 1);
  EXPECT_EQ(p.removed, 5 + 3);
  EXPECT_EQ(
      resizeQuestionText(p),
      "Resize involves removing 8 observations (1 cross sections will be removed completely).\nContinue?");
  // With balanced starts and ends the group is filled over the bounds instead.
  p = plan(annual, 0, 6, {boundkind::kDate, 5}, {boundkind::kLastAll, 0}, {false, true, true});
  EXPECT_EQ(p.groupsRemoved, 0);
  EXPECT_EQ(p.inserted, 2);
  EXPECT_EQ(p.removed, 5 + 3);
  EXPECT_EQ(resizeQuestionText(p), "Resize involves inserting 2 and removing 8 observations.\n\nContinue?");

  // Observations without a position are removed; a group of them only goes.
  const Layout unplaced = layout({{kNoPosition, 1, kNoPosition, 2}, {kNoPosition}});
  p = plan(unplaced, 1, 2, first, {boundkind::kLast, 0}, {});
  EXPECT_EQ(p.removed, 3);
  EXPECT_EQ(p.groupsRemoved, 1);
}

TEST(StructureBounds, ChecksComeBeforeTheQuestion) {
  const Layout annual = layout({{0, 1, 2, 3, 4}, {2, 3, 4, 5, 6}});
  // Nothing left.
  threadErrorClear();
  ResizePlan p = plan(annual, 0, 6, {boundkind::kDate, 9}, {boundkind::kDate, 8}, {});
  EXPECT_FALSE(checkResizePlan(p, 10, true, 0, 6, 1000));
  EXPECT_EQ(currentThreadErrorCode(), kResizeRemovesAllError);
  // An undated page may not reach past the observed values.
  threadErrorClear();
  p = plan(annual, 0, 6, {boundkind::kFirst, 0}, {boundkind::kLastAll, 1}, {false, false, true});
  EXPECT_TRUE(checkResizePlan(p, 10, true, 0, 6, 1000));
  EXPECT_FALSE(checkResizePlan(p, 10, false, 0, 6, 1000));
  EXPECT_EQ(currentThreadErrorCode(), kBoundsBeyondValuesError);
  threadErrorClear();

  // 2,000 cross-sections with observations at positions 0 and 2,000,000
  // filled in between: 1,999,999 insertions each, more than 32 bits count.
  std::vector<std::vector<int32_t>> wide(2000, std::vector<int32_t>{0, 2000000});
  const Layout many = layout(wide);
  p = plan(many, 0, 2000000, {boundkind::kFirst, 0}, {boundkind::kLast, 0}, {true, false, false});
  EXPECT_EQ(p.inserted, int64_t{2000} * 1999999);
  EXPECT_FALSE(checkResizePlan(p, 4000, true, 0, 2000000, 4000000));
  EXPECT_EQ(currentThreadErrorCode(), errorcode::kTooManyObservations);
  threadErrorClear();

  // Offsets that push a position past 32 bits are flagged.
  p = plan(annual, 0, 6, {boundkind::kFirstAll, 0}, {boundkind::kLastAll, 2147483647}, {});
  EXPECT_TRUE(p.boundOutOfRange);
  EXPECT_FALSE(plan(annual, 0, 6, {boundkind::kFirstAll, 0}, {boundkind::kLastAll, 5}, {}).boundOutOfRange);
}

// The new layout against the plan and against what each group must become.
TEST(StructureBounds, ResizedOrderCarriesThePlanOut) {
  std::mt19937 gen(11);
  std::uniform_int_distribution<int32_t> pick(0, 9);
  for (int trial = 0; trial < 400; ++trial) {
    std::vector<std::vector<int32_t>> groups(1 + trial % 4);
    for (auto& g : groups) {
      const int32_t count = 1 + pick(gen) % 5;
      std::vector<int32_t> pos(10);
      std::iota(pos.begin(), pos.end(), 0);
      std::shuffle(pos.begin(), pos.end(), gen);
      pos.resize(static_cast<size_t>(count));
      std::sort(pos.begin(), pos.end());
      if (pick(gen) == 0) pos.push_back(kNoPosition);
      g = pos;
    }
    Layout l = layout(groups);
    // A shuffled observation numbering: the sort order names them.
    std::vector<int32_t> order(l.positions.size());
    std::iota(order.begin(), order.end(), 0);
    std::shuffle(order.begin(), order.end(), gen);
    std::vector<int32_t> positions(order.size());
    for (size_t place = 0; place < order.size(); ++place)
      positions[static_cast<size_t>(order[place])] = l.positions[place];
    const StructureBound start{pick(gen) % 5, pick(gen) % 5 - 2};
    const StructureBound end{pick(gen) % 5, pick(gen) % 5 - 2 + (pick(gen) % 5 == 0 ? 8 : 0)};
    const ResizeFlags flags{pick(gen) % 2 == 0, pick(gen) % 2 == 0, pick(gen) % 2 == 0};
    const ResizePlan p = planResize(order, l.groupLast, positions, 0, 9, start, end, flags);
    const ResizedOrder r = buildResizedOrder(order, l.groupLast, positions, 0, 9, start, end, flags);
    const auto n = static_cast<int64_t>(order.size());
    ASSERT_EQ(static_cast<int64_t>(r.sourceOfNew.size()), p.inserted) << trial;
    ASSERT_EQ(r.removedCount, p.removed) << trial;
    ASSERT_EQ(static_cast<int64_t>(r.newOrder.size()), n + p.inserted);
    // A permutation of the old and new observations.
    std::vector<int32_t> sorted = r.newOrder;
    std::sort(sorted.begin(), sorted.end());
    for (size_t i = 0; i < sorted.size(); ++i) ASSERT_EQ(sorted[i], static_cast<int32_t>(i)) << trial;
    // Within each new group positions never decrease; with between they
    // leave no hole; a source lies in the group it fills.
    auto positionAt = [&](int32_t obs) {
      return obs < n ? positions[static_cast<size_t>(obs)] : r.positionOfNew[static_cast<size_t>(obs - n)];
    };
    int32_t firstPlace = 0;
    for (int32_t lastPlace : r.groupLastPlaces) {
      for (int32_t place = firstPlace + 1; place <= lastPlace; ++place) {
        const int32_t a = positionAt(r.newOrder[static_cast<size_t>(place - 1)]);
        const int32_t b = positionAt(r.newOrder[static_cast<size_t>(place)]);
        ASSERT_LE(a, b) << trial;
        if (flags.between) {
          ASSERT_LE(b - a, 1) << trial;
        }
      }
      firstPlace = lastPlace + 1;
    }
    ASSERT_EQ(static_cast<int64_t>(firstPlace), n + p.inserted - p.removed) << trial;
  }
}

}  // namespace
}  // namespace tamrix
