// The value map editor over its edit buffer: the fixed rows, typed values
// blocked by an overlap and freed again, inserting and deleting rows with
// the question, the update that drops incomplete and repeated records, the
// close question, and an insert with every buffer record in use.

#include "data/valmap/valmap_table.h"

#include <gtest/gtest.h>

#include <string>

#include "data/valmap/value_map.h"
#include "output/table/table_edit_commands.h"
#include "platform/testing/test_objects.h"
#include "platform/testing/test_support.h"
#include "platform/ui/message_styles.h"
#include "platform/ui/scripted_backend.h"
#include "runtime/program_state.h"
#include "runtime/text/vstring.h"

namespace tamrix {
namespace {

using testing::str;

class ValMapEditor : public testing::ThreadErrorFixture {
 protected:
  testing::ScopedScriptedUi ui_;
};

TEST_F(ValMapEditor, FreshMapShowsTheFixedRows) {
  ValMap map;
  ValMapTable t(map);
  EXPECT_EQ(t.rows(), 2 + ValMapTable::kSpareRows);
  const char* want[4][2] = {{"Value", "Label"}, {"<blank>", "<blank>"}, {"<  NA  >", "NA"}, {"", ""}};
  for (int32_t r = 0; r < 4; ++r)
    for (int32_t c = 0; c < 2; ++c) EXPECT_EQ(t.cellText(c, r), want[r][c]) << r << "," << c;
  // The fixed value cells and the separator take nothing.
  t.setTextChars(0, 1, "x");
  t.setTextChars(0, 3, "x");
  EXPECT_FALSE(t.isChanged());
  t.setTextChars(0, 4, " \"7\" ");
  t.setTextChars(1, 4, "seven");
  EXPECT_TRUE(t.isChanged());
  EXPECT_EQ(t.usedRows(), 3);
  EXPECT_EQ(t.cellText(0, 4), "7");
  EXPECT_EQ(t.updateMap(true), 1);
  EXPECT_FALSE(t.isChanged());
  ASSERT_EQ(map.entryCount(), 3);
  EXPECT_EQ(str(map.entry(2).label), "seven");
  EXPECT_EQ(map.findNumericEntry(7.0), 2);
}

TEST_F(ValMapEditor, OverlapBlocksUntilTheValueIsEditedAgain) {
  ValMap map;
  ASSERT_TRUE(map.addEntry(vstring("[1,5]"), vstring("low"), false, false));
  map.rebuildIndexes();
  ValMapTable t(map);
  t.setTextChars(0, 5, "3");
  t.setTextChars(1, 5, "three");
  EXPECT_EQ(t.cellText(0, 5), "\"3\"");
  // Deleting the interval's row leaves the 3 blocked, stored as text.
  ui_->expectMessage("MSG_QUESTION_YN", ui::kAnswerYes);
  t.editCommand(kDeleteRowsCommand, 4, 4, 4);
  EXPECT_EQ(ui_->shownMessages().back().text, "Delete 1 rows?");
  EXPECT_EQ(t.cellText(0, 4), "\"3\"");
  (void)t.updateMap(true);
  map.rebuildIndexes();
  EXPECT_EQ(map.findNumericEntry(3.0), -1);
  EXPECT_EQ(map.findTextEntry(vstring("3")), 2);
  // Typing the value again frees it.
  t.setTextChars(0, 4, "3");
  EXPECT_EQ(t.cellText(0, 4), "3");

  // Changing the blocking value frees what it blocked.
  ValMap second;
  ValMapTable u(second);
  u.setTextChars(0, 4, "[1,5]");
  u.setTextChars(0, 5, "2");
  EXPECT_EQ(u.cellText(0, 5), "\"2\"");
  u.setTextChars(0, 4, "[10,20]");
  EXPECT_EQ(u.cellText(0, 5), "2");
}

TEST_F(ValMapEditor, UpdateDropsIncompleteAndRepeatedRecords) {
  ValMap map;
  ValMapTable t(map);
  const char* rows[][2] = {{"1", "one"}, {"2", ""}, {"", "orphan"}, {"1", "again"}, {"abc", "letters"}};
  for (int32_t i = 0; i < 5; ++i) {
    t.setTextChars(0, 4 + i, rows[i][0]);
    t.setTextChars(1, 4 + i, rows[i][1]);
  }
  (void)t.updateMap(true);
  ASSERT_EQ(map.entryCount(), 4);
  EXPECT_EQ(str(map.entry(2).label), "one");
  EXPECT_EQ(str(map.entry(3).label), "letters");
}

TEST_F(ValMapEditor, InsertDeleteAndTheirLimits) {
  ValMap map;
  for (const char* v : {"1", "2", "3"}) ASSERT_TRUE(map.addEntry(vstring(v), vstring(v), false, false));
  ValMapTable t(map);
  // A selection inside the fixed rows deletes nothing and asks nothing.
  t.editCommand(kDeleteRowsCommand, 1, 0, 3);
  EXPECT_TRUE(ui_->shownMessages().empty());
  // Insert at row 5 (record 3): the later records move down, not a change.
  t.editCommand(kInsertRowCommand, 5, 5, 5);
  EXPECT_EQ(t.usedRows(), 6);
  EXPECT_EQ(t.cellText(0, 5), "");
  EXPECT_EQ(t.cellText(0, 6), "2");
  EXPECT_FALSE(t.isChanged());
  // No keeps everything.
  ui_->expectMessage("MSG_QUESTION_YN", ui::kAnswerNo);
  t.editCommand(kDeleteRowsCommand, 4, 4, 6);
  EXPECT_EQ(ui_->shownMessages().back().text, "Delete 3 rows?");
  EXPECT_EQ(t.usedRows(), 6);
  // A selection past the records in use is cut to them.
  ui_->expectMessage("MSG_QUESTION_YN", ui::kAnswerYes);
  t.editCommand(kDeleteRowsCommand, 6, 6, 40);
  EXPECT_EQ(ui_->shownMessages().back().text, "Delete 2 rows?");
  EXPECT_EQ(t.usedRows(), 4);
  EXPECT_EQ(t.cellText(0, 4), "1");
  EXPECT_EQ(t.cellText(0, 6), "");
}

TEST_F(ValMapEditor, InsertWithEveryRecordInUseGrowsTheBuffer) {
  ValMap map;
  ValMapTable t(map);
  // The last row of the table is record 3999 of a buffer of 4002.
  const int32_t lastRow = t.rows() - 1;
  t.setTextChars(0, lastRow, "9");
  t.setTextChars(1, lastRow, "nine");
  ASSERT_EQ(t.usedRows(), 4000);
  for (int32_t i = 0; i < 2; ++i) t.editCommand(kInsertRowCommand, 4, 4, 4);
  ASSERT_EQ(t.usedRows(), 4002);
  EXPECT_EQ(t.rows(), 4002);
  // Every record is in use: the next insert takes another block.
  t.editCommand(kInsertRowCommand, 4, 4, 4);
  EXPECT_EQ(t.usedRows(), 4003);
  EXPECT_EQ(t.rows(), 4002 + ValMapTable::kSpareRows);
  EXPECT_EQ(t.cellText(0, lastRow + 3), "9");
  EXPECT_EQ(t.cellText(1, lastRow + 3), "nine");
}

TEST_F(ValMapEditor, PrintTakesTheRowsInUse) {
  ValMap map;
  ValMapTable t(map);
  EXPECT_EQ(t.printedRowCount(), 3) << "header, blank and NA; the separator is empty";
  t.setTextChars(0, 6, "4");
  EXPECT_EQ(t.printedRowCount(), 7);
  t.setTextChars(0, 6, "");
  t.setTextChars(1, 5, "label only");
  EXPECT_EQ(t.printedRowCount(), 6);
}

TEST_F(ValMapEditor, CloseQuestion) {
  ValMap map;
  ValMapTable t(map);
  EXPECT_TRUE(t.closeQuery());
  t.setTextChars(0, 4, "5");
  t.setTextChars(1, 4, "five");
  ui_->expectMessage("MSG_QUESTION_YNC", ui::kAnswerCancel);
  EXPECT_FALSE(t.closeQuery());
  EXPECT_TRUE(t.isChanged());
  EXPECT_EQ(map.entryCount(), 2);
  ui_->expectMessage("MSG_QUESTION_YNC", ui::kAnswerNo);
  EXPECT_TRUE(t.closeQuery());
  EXPECT_EQ(map.entryCount(), 2);
  ui_->expectMessage("MSG_QUESTION_YNC", ui::kAnswerYes);
  EXPECT_TRUE(t.closeQuery());
  EXPECT_EQ(map.entryCount(), 3);
}

// A program changes the map while the editor is open: the buffer takes the
// map's changes, and where the user edited a row the edit wins.
TEST_F(ValMapEditor, FollowsTheMapBesideTheUsersEdits) {
  ValMap map;
  ASSERT_TRUE(map.addEntry(vstring("1"), vstring("one"), false, false));
  ASSERT_TRUE(map.addEntry(vstring("2"), vstring("two"), false, false));
  ASSERT_TRUE(map.addEntry(vstring("3"), vstring("three"), false, false));
  map.rebuildIndexes();
  ValMapTable t(map);
  EXPECT_FALSE(t.followMap()) << "nothing changed";
  // Unedited, the buffer reads the map again.
  ASSERT_TRUE(map.addEntry(vstring("4"), vstring("four"), false, false));
  map.rebuildIndexes();
  EXPECT_TRUE(t.followMap());
  EXPECT_EQ(t.usedRows(), 6);
  EXPECT_EQ(t.cellText(1, 7), "four");
  EXPECT_FALSE(t.isChanged());

  // The user relabels 1 and 2 and adds 9; the program relabels 2 and 3,
  // removes 1 and 4 and appends 5.
  t.setTextChars(1, 4, "uno");
  t.setTextChars(1, 5, "dos");
  t.setTextChars(0, 8, "9");
  t.setTextChars(1, 8, "nine");
  std::vector<ValLabel> now;
  for (int32_t i = 0; i < 2; ++i) now.push_back(map.entry(i));
  for (const auto& [value, label] : {std::pair{"2", "deux"}, {"3", "trois"}, {"5", "five"}}) {
    ValLabel e;
    e.valueText = vstring(value);
    e.label = vstring(label);
    e.kind = map.entry(4).kind;
    now.push_back(e);
  }
  map.replaceEntries(now);
  map.rebuildIndexes();
  EXPECT_TRUE(t.followMap());
  // 1 stays, edited; 2 keeps the user's label; 3 takes the map's; 4 goes;
  // 9 stays; 5 comes after the rows in use.
  const char* want[][2] = {{"1", "uno"}, {"2", "dos"}, {"3", "trois"}, {"9", "nine"}, {"5", "five"}};
  ASSERT_EQ(t.usedRows(), 7);
  for (int32_t k = 0; k < 5; ++k) {
    EXPECT_EQ(t.cellText(0, 4 + k), want[k][0]) << k;
    EXPECT_EQ(t.cellText(1, 4 + k), want[k][1]) << k;
  }
  // Closed while a program runs: no question, the map takes the buffer.
  commandProcessorState().programRunning = true;
  EXPECT_TRUE(t.closeQuery());
  commandProcessorState().programRunning = false;
  ASSERT_EQ(map.entryCount(), 7);
  EXPECT_EQ(str(map.entry(2).label), "uno");
  EXPECT_EQ(str(map.entry(6).label), "five");
}

}  // namespace
}  // namespace tamrix
