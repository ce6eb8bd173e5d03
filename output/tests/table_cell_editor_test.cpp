// The edit fields' rules on a sheet: typing and Enter, Esc, the 400
// character limit, formulas, read-only cells, and the in-cell editor
// growing right, or left for right-justified cells.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "lang/rpn/rpn_drivers.h"
#include "output/table/cells.h"
#include "output/table/dense_sheet.h"
#include "output/table/table_cell_editor.h"
#include "output/table/table_section.h"
#include "platform/testing/test_support.h"

namespace tamrix {
namespace {

using tablegeom::Metrics;
using tablegeom::PaneShape;
using tablegeom::Rect;

// Types text into a CellEditState and checks what reaches the sheet and where the current cell
// goes. Three objects are stacked: the sheet holds the cells, the section shows it and keeps the
// current cell, and the editor works on that cell through the section. They are declared in this
// order so that each is destroyed before the one it refers to. A test that changes the sheet
// directly resets the section's caches and reloads the editor before it goes on. Setting the
// current cell is likewise followed by loadCurrentCell().
class CellEditing : public testing::ThreadErrorFixture {
 protected:
  void SetUp() override {
    testing::ThreadErrorFixture::SetUp();
    sheet.constructSized(6, 6, 100, true);
    sheet.settings().editMode = 1;
    cells = std::make_unique<TableSection>(sheet, 0);
    cells->build(Metrics{19, 10}, PaneShape{});
    cells->geometry().setClientSize(600, 300);
    cells->setCurrentCell(1, 1);
    editor = std::make_unique<CellEditState>(*cells);
    editor->loadCurrentCell();
  }
  // Asks for the full-precision text, so a stored 6 reads "6" without the decimals of the display;
  // a cell without text gives an empty string.
  std::string editText(int32_t c, int32_t r) {
    const vstring* text = sheet.textCellText(c, r, true);
    return text == nullptr ? std::string() : std::string(text->view());
  }
  DenseSheet sheet;
  std::unique_ptr<TableSection> cells;
  std::unique_ptr<CellEditState> editor;
};

TEST_F(CellEditing, TypedNumberIsStoredOnEnterAndTheCursorMovesDown) {
  editor->setTypedText("12345");
  // key() returns true when the editor has dealt with the key and false when the edit field is to
  // handle it.
  EXPECT_TRUE(editor->key(EditKey::Enter, false));
  ASSERT_NE(sheet.cellAt(1, 1), nullptr);
  EXPECT_EQ(sheet.cellAt(1, 1)->kind(), cellkind::kNumber);
  EXPECT_EQ(editText(1, 1), "12345");
  EXPECT_EQ(cells->currentColumn(), 1);
  EXPECT_EQ(cells->currentRow(), 2);
  EXPECT_FALSE(editor->isModified());
  EXPECT_EQ(editor->text(), "") << "the fields show the new current cell";
}

TEST_F(CellEditing, EscapeRestoresTheCellsText) {
  sheet.enterText(1, 1, vstring("12345"));
  cells->resetCaches();
  editor->loadCurrentCell();
  EXPECT_EQ(editor->text(), "12345");
  editor->setTypedText("999");
  EXPECT_TRUE(editor->key(EditKey::Escape, false));
  EXPECT_EQ(editor->text(), "12345");
  // Escape also drops the modified state, so a later commit has no change to write.
  EXPECT_FALSE(editor->commit()) << "nothing left to store";
  EXPECT_EQ(editText(1, 1), "12345");
  EXPECT_EQ(cells->currentRow(), 1);
}

TEST_F(CellEditing, ACommitStoresAtMost400Characters) {
  const std::string typed(401, 'x');
  editor->setTypedText(typed);
  ASSERT_TRUE(editor->commit());
  EXPECT_EQ(editText(1, 1), std::string(400, 'x'));
}

// "=2*3" goes through the installed evaluator, and the cell keeps the result as a number, not the
// typed formula.
TEST_F(CellEditing, AFormulaEntryStoresItsValue) {
  // The evaluator is shared beyond this fixture; installing one returns the one in force, which is
  // put back after the commit.
  const CellFormulaEvaluator before = installCellFormulaEvaluator(evaluateTypedNumber);
  editor->setTypedText("=2*3");
  ASSERT_TRUE(editor->commit());
  installCellFormulaEvaluator(before);
  ASSERT_NE(sheet.cellAt(1, 1), nullptr);
  EXPECT_EQ(sheet.cellAt(1, 1)->kind(), cellkind::kNumber);
  EXPECT_EQ(editText(1, 1), "6");
}

TEST_F(CellEditing, LockedCellsAndNoCellCannotBeEdited) {
  sheet.enterText(2, 2, vstring("locked"));
  sheet.orCellFlags(2, 2, cellformat::kReadOnly);
  cells->resetCaches();
  cells->setCurrentCell(2, 2);
  editor->loadCurrentCell();
  EXPECT_TRUE(editor->isReadOnly());
  // For a locked cell, or with no current cell, the field shows a notice in place of cell text.
  // The commit has to refuse here, or typed text would replace "locked".
  EXPECT_EQ(editor->text(), "cell can not be edited");
  editor->setTypedText("changed");
  EXPECT_FALSE(editor->commit());
  EXPECT_EQ(editText(2, 2), "locked");
  cells->clearCurrentCell();
  editor->loadCurrentCell();
  EXPECT_EQ(editor->text(), "a cell has not been selected");
}

// F2 is a toggle. While editing, Right belongs to the caret and the current cell stays in column
// 1; after the second F2 the same key moves it to column 2.
TEST_F(CellEditing, F2TurnsTheArrowsIntoCaretKeys) {
  EXPECT_TRUE(editor->key(EditKey::F2, false));
  EXPECT_TRUE(editor->isEditing());
  EXPECT_FALSE(editor->key(EditKey::Right, false)) << "the field moves its caret";
  EXPECT_EQ(cells->currentColumn(), 1);
  EXPECT_TRUE(editor->key(EditKey::F2, false));
  EXPECT_TRUE(editor->key(EditKey::Right, false));
  EXPECT_EQ(cells->currentColumn(), 2);
}

TEST_F(CellEditing, TheEditorGrowsRightOrLeftForRightJustifiedCells) {
  // Columns are 100 pixels; a text of 150 pixels needs 155.
  const auto measure = [](std::string_view t) { return t == "wide" ? 150.0 : 10.0 * t.size(); };
  editor->setTypedText("wide");
  // The editor widens by whole columns. Column 1 spans 100 to 200, and 155 pixels do not fit into
  // 100, so it takes in column 2 and ends at 300.
  Rect r = editor->fitToText(measure);
  EXPECT_EQ(r.left, 100);
  EXPECT_EQ(r.right, 300) << "over column 2";
  EXPECT_FALSE(editor->alignsRight());

  // A right-justified cell keeps its right edge: column 3 spans 300 to 400, so the second column
  // is gained on the left, from 200.
  sheet.setText(3, 1, vstring("r"), cellformat::kRight);
  cells->resetCaches();
  cells->setCurrentCell(3, 1);
  editor->loadCurrentCell();
  editor->setTypedText("wide");
  r = editor->fitToText(measure);
  EXPECT_EQ(r.left, 200) << "over column 2, to the left";
  EXPECT_EQ(r.right, 400);
  EXPECT_TRUE(editor->alignsRight());

  // Column 0 has no neighbour on its left, so the editor runs from 0 to 200 and reports left
  // alignment although the cell is right-justified.
  sheet.setText(0, 2, vstring("r"), cellformat::kRight);
  cells->resetCaches();
  cells->setCurrentCell(0, 2);
  editor->loadCurrentCell();
  editor->setTypedText("wide");
  r = editor->fitToText(measure);
  EXPECT_EQ(r.left, 0) << "at the window's edge it grows right instead";
  EXPECT_EQ(r.right, 200);
  EXPECT_FALSE(editor->alignsRight());
}

}  // namespace
}  // namespace tamrix
