// The sort order dialogs of the group and series spreadsheets, answered by
// script: the keys stored from the lists' selections, the lists shown on
// opening, and the group too large to sort.

#include "output/table/sort_order_dialogs.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/testing/test_support.h"
#include "platform/ui/scripted_backend.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

using sortdlg::kAscending;
using sortdlg::kDescending;
using sortdlg::kMostSeries;
using sortdlg::kPrimaryDirection;
using sortdlg::kPrimaryKey;
using sortdlg::kTooManySeries;

// A stored key is a member's position counted from 1, negative for ascending and positive for
// descending; 0 is the observation order. Member 2 with direction 1 becomes -2, and with direction
// 0 it becomes 2. The flag belongs to the observation order alone: it comes from the direction of
// the first list left on entry 0, so three real keys leave it false.
TEST(GroupSortKeys, FromTheListsSelections) {
  struct Case {
    const char* what;
    GroupSortSelection chosen;
    GroupSortKeys want;
  };
  // Each row reads as three list entries, three directions, then the stored result. In the row
  // that picks member 2 ascending twice, the tertiary key also becomes -2 though its list stands
  // at 0; with the directions different, it stays 0.
  const Case cases[] = {
      {"nothing chosen", {{0, 0, 0}, {0, 0, 0}}, {0, 0, 0, false}},
      {"observation order ascending", {{0, 0, 0}, {1, 1, 1}}, {0, 0, 0, true}},
      {"member 2 ascending", {{2, 0, 0}, {1, 0, 0}}, {-2, 0, 0, false}},
      {"then the observation order ascending", {{2, 0, 0}, {0, 1, 0}}, {2, 0, 0, true}},
      {"two keys, tertiary observation order", {{2, 1, 0}, {0, 1, 1}}, {2, -1, 0, true}},
      {"three keys", {{3, 1, 2}, {1, 0, 1}}, {-3, 1, -2, false}},
      {"same member and direction twice sets the third", {{2, 2, 0}, {1, 1, 0}}, {-2, -2, -2, false}},
      {"same member, other direction", {{2, 2, 0}, {1, 0, 0}}, {-2, 2, 0, false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const GroupSortKeys got = groupSortKeysOf(c.chosen);
    EXPECT_EQ(got.primary, c.want.primary);
    EXPECT_EQ(got.secondary, c.want.secondary);
    EXPECT_EQ(got.tertiary, c.want.tertiary);
    EXPECT_EQ(got.observationAscending, c.want.observationAscending);
  }
}

// This is the way back from stored keys to lists: the sign gives the direction and the absolute
// value the entry, so -2 opens as entry 2, ascending.
TEST(GroupSortKeys, ListsOnOpeningAndAfterAKeyChange) {
  const GroupSortSelection opened = groupSortSelectionOf({-2, 1, 0, true});
  EXPECT_EQ(opened.key[0], 2);
  EXPECT_EQ(opened.direction[0], kAscending);
  EXPECT_EQ(opened.key[1], 1);
  EXPECT_EQ(opened.direction[1], kDescending);
  EXPECT_EQ(opened.key[2], 0);
  EXPECT_EQ(opened.direction[2], kAscending);  // the observation order's own flag

  // Back to the observation order, descending: the keys below follow.
  GroupSortSelection s{{0, 3, 1}, {0, 1, 1}};
  // Choosing the observation order in one list ends the sort there, so the lists below take entry
  // 0 and that list's direction. Here both lower directions go from 1 to 0.
  followKeyChange(s, 0);
  EXPECT_EQ(s.key[1], 0);
  EXPECT_EQ(s.key[2], 0);
  EXPECT_EQ(s.direction[1], kDescending);
  EXPECT_EQ(s.direction[2], kDescending);
  GroupSortSelection t{{2, 0, 3}, {1, 1, 0}};
  // A change in the second list leaves the one above alone: the first key stays 2, while the third
  // drops from 3 to 0 and takes direction 1 from the second.
  followKeyChange(t, 1);
  EXPECT_EQ(t.key[0], 2);
  EXPECT_EQ(t.key[2], 0);
  EXPECT_EQ(t.direction[2], kAscending);
}

class SortOrderDialogs : public testing::ThreadErrorFixture {
 protected:
  testing::ScopedScriptedUi ui_;
};

TEST_F(SortOrderDialogs, GroupKeysAfterOk) {
  const std::vector<std::string> members = {"a", "b"};
  GroupSortKeys keys;
  ui::DialogValues answer;
  // Only the primary list is answered. The other lists keep what the dialog shows, which is why
  // the secondary key stays 0 and the flag false.
  answer.setNumber(kPrimaryKey, 2);
  answer.setNumber(kPrimaryDirection, kAscending);
  ui_->expectDialog("GROUP_SORT", ui::kAnswerOk, answer);
  EXPECT_TRUE(runGroupSortDialog(members, keys));
  ASSERT_EQ(ui_->dialogRequests().size(), 1u);
  const ui::DialogValues& shown = ui_->dialogRequests()[0].values;
  // The entries are joined by line feeds with names in upper case. The observation order comes
  // first, so an entry's index is also its key.
  EXPECT_EQ(shown.text(kPrimaryKey), "<Observation Order>\nA\nB");
  EXPECT_EQ(shown.number(kPrimaryKey), 0);
  EXPECT_EQ(keys.primary, -2);
  EXPECT_EQ(keys.secondary, 0);
  EXPECT_FALSE(keys.observationAscending);
  // Cancel leaves the keys.
  ui_->expectDialog("GROUP_SORT", ui::kAnswerCancel);
  EXPECT_FALSE(runGroupSortDialog(members, keys));
  EXPECT_EQ(keys.primary, -2);
}

TEST_F(SortOrderDialogs, GroupTooLargeOpensNoDialog) {
  // One series more than the limit is enough for refusal, which leaves an error pending for the
  // caller.
  const std::vector<std::string> members(kMostSeries + 1, "x");
  GroupSortKeys keys;
  EXPECT_FALSE(runGroupSortDialog(members, keys));
  EXPECT_EQ(currentThreadErrorCode(), kTooManySeries);
  EXPECT_TRUE(ui_->dialogRequests().empty());
  threadErrorClear();
}

TEST_F(SortOrderDialogs, SeriesSettingAndItsDialogAgain) {
  int32_t setting = 0;
  ui::DialogValues byValue;
  byValue.setNumber(kPrimaryKey, 1);
  byValue.setNumber(kPrimaryDirection, kDescending);
  ui_->expectDialog("SERIES_SORT", ui::kAnswerOk, byValue);
  EXPECT_TRUE(runSeriesSortDialog("x", setting));
  // One number holds both choices of the series dialog: the series itself, descending, is stored
  // as 2.
  EXPECT_EQ(setting, 2);
  // Opening again shows the series, descending; Cancel keeps the setting.
  ui_->expectDialog("SERIES_SORT", ui::kAnswerCancel);
  EXPECT_FALSE(runSeriesSortDialog("x", setting));
  const ui::DialogValues& shown = ui_->dialogRequests().back().values;
  EXPECT_EQ(shown.text(kPrimaryKey), "<Observation Order>\nX");
  EXPECT_EQ(shown.number(kPrimaryKey), 1);
  EXPECT_EQ(shown.number(kPrimaryDirection), kDescending);
  EXPECT_EQ(setting, 2);
  int32_t key = 0, direction = 0;
  // The two conversions must undo each other for the four valid settings, or reopening the dialog
  // would show something other than what was stored.
  for (int32_t s : {0, 1, 2, 3}) {
    seriesSortSelection(s, key, direction);
    EXPECT_EQ(seriesSortSetting(key, direction), s);
  }
  // A setting outside 0 to 3 selects no entry, reported as key -1.
  seriesSortSelection(7, key, direction);
  EXPECT_EQ(key, -1);
}

}  // namespace
}  // namespace tamrix
