// The virtual list offscreen with real events: the header's sort cycle,
// cells edited in place (Escape keeps the text, Enter goes on below, never
// column 0; the moving keys), a column pasted from the scripted clipboard,
// also from a cell being edited, the check bytes and the delayed repaint.

#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QTest>
#include <algorithm>
#include <numeric>

#include "gui/controls/object_list_control.h"
#include "gui/controls/virtual_list.h"
#include "data/series/series.h"
#include "objects/object_list.h"
#include "sets/lists/var_list.h"
#include "platform/testing/test_objects.h"
#include "platform/testing/test_support.h"
#include "platform/ui/clipboard.h"
#include "runtime/thread_error.h"

namespace tamrix::gui {
namespace {

// Seven rows: a name and a number, the number column editable (and column
// 0 claims to be, which the list never honours); row 3's box is fixed.
class Rows final : public VirtualListOwner {
 public:
  // The cases below rest on seven rows: row 6 is the last one, so 7 is the first row that does not
  // exist.
  int32_t rowCount() const override { return 7; }
  int32_t columnCount() const override { return 2; }
  std::string headerText(int32_t column) const override { return column == 0 ? "Name" : "Value"; }
  bool cellText(int32_t column, int32_t row, std::string& text) const override {
    // The flag withholds row 6 in both columns. Returning false leaves the text untouched and
    // tells the list that it is not there yet, which differs from a cell that is empty.
    if (missing && row == 6) return false;
    text = column == 0 ? std::string(1, static_cast<char>('A' + row)) : std::to_string(values[static_cast<size_t>(row)]);
    return true;
  }
  // A return of 0 refuses the column and leaves the order alone. State 1 sorts upwards and any
  // other state downwards, so the unsorted view the tests expect in state 0 cannot come from here.
  int32_t sortRows(int32_t column, int32_t state, std::vector<int32_t>& order) override {
    if (column != 1) return 0;
    order.resize(7);
    std::iota(order.begin(), order.end(), 0);
    // The order holds data rows by display position. With the values below, state 1 gives 3, 5, 1,
    // 0, 4, 6, 2, so D comes first, and state 2 gives the reverse, so C does.
    std::stable_sort(order.begin(), order.end(), [&](int32_t a, int32_t b) {
      return state == 1 ? values[a] < values[b] : values[a] > values[b];
    });
    return 1;
  }
  bool canChangeSelection(int32_t row) const override { return row != 3; }
  bool isEditableColumn(int32_t) const override { return true; }

  // The values are distinct, so each sort has one possible result. The smallest is in row 3 and
  // the largest in row 2, and neither is in row 0, which lets the first cell tell the three sort
  // states apart.
  std::vector<int32_t> values{5, 3, 9, 1, 7, 2, 8};
  bool missing = false;
};

class VirtualLists : public ::testing::Test {
 protected:
  void SetUp() override {
    // The pending error belongs to the thread and not to the fixture, so it is cleared before and
    // after each test to keep one test's error out of the next.
    threadErrorClear();
    list.resize(300, 250);
    list.show();
  }
  void TearDown() override { threadErrorClear(); }

  // Sends a real click five pixels inside the section's left edge. It goes to the header's
  // viewport because that widget receives the mouse events of a scroll area, and the section
  // position is in its coordinates.
  void clickHeader(int column) {
    QHeaderView* header = list.horizontalHeader();
    const QPoint at(header->sectionViewportPosition(column) + 5, header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, at);
  }
  // Reads through the model, so the row is a display row: after a sort it names a position, not a
  // row of the owner.
  std::string shown(int row, int column) {
    return list.model()->index(row, column).data().toString().toStdString();
  }

  // The order of declaration matters: the list is built on the rows, and members are destroyed in
  // reverse, so the list goes before its owner does.
  testing::ScopedScriptedUi ui;
  Rows rows;
  VirtualList list{rows};
};

TEST_F(VirtualLists, ThreeHeaderClicksSortUpDownAndBack) {
  clickHeader(1);
  EXPECT_EQ(list.sortState(), 1);
  EXPECT_EQ(shown(0, 0), "D") << "the smallest value first";
  clickHeader(1);
  EXPECT_EQ(list.sortState(), 2);
  EXPECT_EQ(shown(0, 0), "C");
  clickHeader(1);
  EXPECT_EQ(list.sortState(), 0);
  EXPECT_EQ(shown(0, 0), "A") << "unsorted again";
  clickHeader(0);
  // The click is remembered as the sort column even though the owner returned 0, but the state
  // stays 0.
  EXPECT_EQ(list.sortColumn(), 0);
  EXPECT_EQ(list.sortState(), 0) << "a column the owner cannot sort";
}

TEST_F(VirtualLists, CellsEditedInPlace) {
  const QModelIndex cell = list.model()->index(2, 1);
  list.setCurrentIndex(cell);
  list.edit(cell);
  auto* editor = list.findChild<QLineEdit*>();
  ASSERT_NE(editor, nullptr);
  QTest::keyClicks(editor, "42");
  QTest::keyClick(editor, Qt::Key_Escape);
  EXPECT_EQ(shown(2, 1), "9") << "Escape keeps the text";
  EXPECT_EQ(list.editedText(2, 1), std::nullopt);
  // A closed editor is only scheduled for deletion. Without this flush the next search for a line
  // edit could find the old one instead of the one just opened.
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

  list.edit(cell);
  editor = list.findChild<QLineEdit*>();
  ASSERT_NE(editor, nullptr);
  // Selecting the old text makes the typed keys replace it, so the result is 42 and not a mix with
  // the 9.
  editor->selectAll();
  QTest::keyClicks(editor, "42");
  QTest::keyClick(editor, Qt::Key_Return);
  EXPECT_EQ(shown(2, 1), "42");
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_NE(list.findChild<QLineEdit*>(), nullptr) << "the cell below opens";
  EXPECT_EQ(list.currentIndex().row(), 3);

  // The owner answers true for every column, so the refusal of column 0 checked here is the list's
  // own.
  list.edit(list.model()->index(0, 0));
  QApplication::processEvents();
  EXPECT_EQ(list.currentIndex().column(), 1) << "column 0 never opens an editor";
}

// Enter, Up, Down, Page Up and Page Down in a cell commit it and open the
// cell they move to, never past the first or the last row.
TEST_F(VirtualLists, MovingKeysInACellCommitAndOpenTheCellTheyReach) {
  // Room for the header, the frame borders, two and a half rows and 20 pixels more, which keeps
  // the page to two or three rows. The resize must be processed before the page size is read.
  list.resize(300, list.horizontalHeader()->height() + 2 * list.frameWidth() + list.rowHeight(0) * 5 / 2 + 20);
  QApplication::processEvents();
  const int page = list.rowsPerPage();
  // With a page of 2 or 3 the cases stay meaningful: Page Down from row 1 reaches 3 or 4 and Page
  // Up from row 4 reaches 2 or 1, both unclamped, while the moves from 5 down and 1 up pass the
  // ends and stop at 6 and 0.
  ASSERT_GE(page, 2);
  ASSERT_LE(page, 3);
  struct Case {
    int from;
    Qt::Key key;
    int to;
  };
  const Case cases[] = {
      {1, Qt::Key_PageDown, 1 + page}, {5, Qt::Key_PageDown, 6},   {4, Qt::Key_PageUp, 4 - page},
      {1, Qt::Key_PageUp, 0},          {2, Qt::Key_Down, 3},       {2, Qt::Key_Up, 1},
      {0, Qt::Key_Up, 0},              {6, Qt::Key_Return, 6},  // the last row opens again
  };
  for (const Case& c : cases) {
    const QModelIndex cell = list.model()->index(c.from, 1);
    list.setCurrentIndex(cell);
    list.edit(cell);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    auto* editor = list.findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr) << c.from;
    editor->selectAll();
    // The key and the row make the text different in each case, so text committed by an earlier
    // case to the same row cannot satisfy a later check.
    const std::string typed = "k" + std::to_string(c.key) + "r" + std::to_string(c.from);
    QTest::keyClicks(editor, QString::fromStdString(typed));
    QTest::keyClick(editor, c.key);
    EXPECT_EQ(list.editedText(c.from, 1), typed) << "committed, from row " << c.from;
    EXPECT_EQ(list.currentIndex().row(), c.to) << "from row " << c.from;
    EXPECT_EQ(list.currentIndex().column(), 1);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    auto* reached = list.findChild<QLineEdit*>();
    ASSERT_NE(reached, nullptr) << "the reached cell is open, from row " << c.from;
    // Finding an editor does not show which cell it edits, so its centre is mapped back to the
    // cell it covers.
    EXPECT_EQ(list.indexAt(reached->geometry().center()), list.model()->index(c.to, 1));
  }
}

TEST_F(VirtualLists, PastingAColumnFillsRowsThatExist) {
  const std::string lines = "a\r\nb\r\nc";
  const ui::ClipboardItem item{ui::kPlainTextFormat, lines};
  ASSERT_TRUE(ui::clipboard().setContents({&item, 1}));
  list.pasteColumn(5, 1);
  EXPECT_EQ(shown(5, 1), "a");
  EXPECT_EQ(shown(6, 1), "b");
  // Three lines pasted from row 5 would need rows 5, 6 and 7. The third is dropped and leaves no
  // edited text behind.
  EXPECT_EQ(list.editedText(7, 1), std::nullopt) << "no row past the end";
  EXPECT_EQ(shown(4, 1), "7");

  // Pasting in a cell being edited pastes the column from its row.
  const std::string more = "x\r\ny\r\n";
  const ui::ClipboardItem moreItem{ui::kPlainTextFormat, more};
  ASSERT_TRUE(ui::clipboard().setContents({&moreItem, 1}));
  const QModelIndex cell = list.model()->index(3, 1);
  list.setCurrentIndex(cell);
  list.edit(cell);
  auto* editor = list.findChild<QLineEdit*>();
  ASSERT_NE(editor, nullptr);
  QTest::keyClick(editor, Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(shown(3, 1), "x");
  EXPECT_EQ(shown(4, 1), "y");
  // The text splits into x, y and an empty line, so row 5 loses the "a" pasted before. An empty
  // edited text is a recorded edit, unlike nullopt, which means the cell was not edited.
  EXPECT_EQ(list.editedText(5, 1), "") << "the text after the last line break";

  ASSERT_TRUE(ui::clipboard().setContents({}));
  list.pasteColumn(0, 1);
  // A count of one also shows that the two pastes before this raised no message.
  ASSERT_EQ(ui->shownMessages().size(), 1u);
  EXPECT_NE(ui->shownMessages()[0].text.find("Unable to paste"), std::string::npos);
  EXPECT_EQ(shown(0, 1), "5") << "nothing pasted";
}

TEST_F(VirtualLists, CheckBytesAndTheDelayedRepaint) {
  std::vector<uint8_t> ticks(7, 0);
  // Row 3 is the fixed one and starts ticked, so the toggle below shows that the tick is cleared.
  ticks[3] = 1;
  list.setSelectionBytes(&ticks);
  list.toggleCheck(1);
  EXPECT_EQ(ticks[1], 1);
  list.toggleCheck(3);
  EXPECT_EQ(ticks[3], 0) << "a fixed row is unticked";
  ASSERT_FALSE(ui->statusTexts().empty());
  EXPECT_EQ(ui->statusTexts().back(), "Item selection cannot be changed");
  EXPECT_EQ(list.model()->index(1, 0).data(Qt::CheckStateRole).toInt(), Qt::Checked);

  rows.missing = true;
  // This read makes the owner return false for row 6, and the pending repaint is checked after it.
  EXPECT_EQ(shown(6, 0), "") << "blank until the text is there";
  EXPECT_TRUE(list.repaintPending());
}

// The objects of a page: one row per listed object, a header click sorts by
// the column's attribute, and name patterns tick and untick rows.
TEST(ObjectListControls, RowsSortAndPatterns) {
  testing::ScopedScriptedUi ui;
  testing::TestPage page;
  page.add("BETA")->setDescriptionLabel(vstring("first"));
  page.add("ALPHA")->setDescriptionLabel(vstring("second"));
  page.add("HIDDEN")->header()->listed = 0;
  ObjectListControl control(2, nullptr);
  ASSERT_TRUE(control.setColumn(0, 0, "Name"));
  ASSERT_TRUE(control.setColumn(1, 2, "Description"));
  // The control was made with two columns, so 0 and 1 are the valid indexes and 2 is refused.
  EXPECT_FALSE(control.setColumn(2, 0, "past the columns"));
  std::vector<uint8_t> ticks;
  // The check bytes are handed over empty, and the control sizes them to the rows it lists.
  control.setObjects(&page->objects(), &ticks);
  VirtualList& list = control.list();
  const auto cell = [&](int32_t row, int32_t column) {
    return list.model()->index(row, column).data(Qt::DisplayRole).toString().toStdString();
  };
  std::vector<std::string> names;
  for (int32_t r = 0; r < list.model()->rowCount(); ++r) names.push_back(cell(r, 0));
  // The page's own C and RESID are rows too; HIDDEN is not listed.
  ASSERT_EQ(names.size(), 4u);
  EXPECT_EQ(ticks.size(), 4u) << "a check byte per row";
  EXPECT_EQ(std::count(names.begin(), names.end(), "HIDDEN"), 0);

  list.onColumnClick(1);
  std::vector<std::string> byDescription;
  for (int32_t r = 0; r < 4; ++r) byDescription.push_back(cell(r, 1));
  // C and RESID have no description and come first, then first, second.
  EXPECT_EQ(byDescription[2], "first");
  EXPECT_EQ(byDescription[3], "second");
  list.onColumnClick(1);
  EXPECT_EQ(cell(0, 1), "second") << "descending";
  EXPECT_EQ(cell(0, 0), "ALPHA");

  // Patterns are separated by spaces and match regardless of case. The first call ticks ALPHA and
  // BETA, the second unticks BETA, and ALPHA alone remains.
  control.selectMatching("a* b*");
  control.deselectMatching("b*");
  for (int32_t r = 0; r < 4; ++r) {
    // The list is still sorted downwards while the check bytes follow the data rows, so the
    // display row has to be translated before the byte is read.
    const int32_t data = list.dataIndex(r);
    EXPECT_EQ(ticks[static_cast<size_t>(data)], cell(r, 0) == "ALPHA" ? 1 : 0) << cell(r, 0);
  }
}

// The members of a variable list, by the same rules.
TEST(ObjectListControls, TheMembersOfASeriesList) {
  testing::ScopedScriptedUi ui;
  testing::TestPage page("u 4");
  for (const char* name : {"ONE", "TWO"}) {
    ASSERT_NE(series::constructNamed(vstring(name), true, true, serieskind::kNumeric), nullptr);
  }
  series_list members(2);
  (void)members.addSpecList(vstring("ONE TWO"), false, false, 0, false, false);
  ASSERT_EQ(members.count(), 2);
  SeriesListControl control(1, nullptr);
  ASSERT_TRUE(control.setColumn(0, 0, "Name"));
  std::vector<uint8_t> ticks;
  control.setMembers(&members, &ticks);
  VirtualList& list = control.list();
  const auto cell = [&](int32_t row) {
    return list.model()->index(row, 0).data(Qt::DisplayRole).toString().toStdString();
  };
  EXPECT_EQ(cell(0), "ONE");
  // The first click sorts upwards and the second downwards, which brings TWO before ONE.
  list.onColumnClick(0);
  list.onColumnClick(0);
  EXPECT_EQ(cell(0), "TWO") << "descending";
  control.selectMatching("T*", 1, 0, 0);
  // The bytes keep the order of the members, not that of the display: TWO is shown first but owns
  // the second byte.
  EXPECT_EQ(ticks, (std::vector<uint8_t>{0, 1}));
  // Selecting adds to the ticks already there, so both are set after this call until the next one
  // clears TWO.
  control.selectMatching("O*", 1, 0, 0);
  control.deselectMatching("T*", 1, 0, 0);
  EXPECT_EQ(ticks, (std::vector<uint8_t>{1, 0}));
}

}  // namespace
}  // namespace tamrix::gui
