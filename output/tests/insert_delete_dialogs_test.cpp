// The insert-delete dialog of a table object, answered by script: the
// edit-mode question, the texts the dialog opens with, columns and rows
// inserted and deleted, a count below one, and the observation dialogs'
// labels on a table object.

#include "output/table/insert_delete_dialogs.h"

#include <gtest/gtest.h>

#include <string>

#include "output/table/dense_table.h"
#include "output/table/table_geometry.h"
#include "output/tests/table_cells.h"
#include "platform/testing/test_support.h"
#include "platform/ui/message_styles.h"
#include "platform/ui/scripted_backend.h"
#include "runtime/text/vstring.h"

namespace tamrix {
namespace {

using insdel::kBottomRightText;
using insdel::kCancelAll;
using insdel::kCellEdit;
using insdel::kColumnsRadio;
using insdel::kCountEdit;
using insdel::kCountLabel;
using insdel::kInsertRadio;
using insdel::kMethodRadio;
using insdel::kPositionLabel;
using insdel::kSecondEdit;

using testing::textAt;

// Each cell holds its own reference, so that moves show where cells went.
void fill(DenseTable& t, int32_t columns, int32_t rows) {
  t.constructSized(columns, rows, 100, true);
  for (int32_t c = 0; c < columns; ++c)
    for (int32_t r = 0; r < rows; ++r) t.setTextChars(c, r, tablegeom::cellReference(c, r).c_str());
}

ui::DialogValues answer(bool deleting, bool rows, const char* cell, const char* second) {
  ui::DialogValues v;
  v.setNumber(kInsertRadio, deleting ? 1 : 0);
  v.setNumber(kColumnsRadio, rows ? 1 : 0);
  v.setText(kCellEdit, cell);
  v.setText(kSecondEdit, second);
  return v;
}

class InsertDelete : public testing::ThreadErrorFixture {
 protected:
  testing::ScopedScriptedUi ui_;
};

TEST_F(InsertDelete, ColumnsAndRows) {
  struct Case {
    const char* what;
    bool deleting, rows;
    const char *cell, *second;
    int32_t columns, rowCount;
    const char *atB3, *atA1;
  };
  const Case cases[] = {
      {"delete B3 to D3, columns", true, false, "B3", "D3", 2, 4, "E3", "A1"},
      {"delete D3 back to B3, columns", true, false, "D3", "B3", 2, 4, "E3", "A1"},
      {"delete rows 2 to 3", true, true, "A2", "C3", 5, 2, "", "A1"},
      {"insert two columns before B", false, false, "B1", "2", 7, 4, "", "A1"},
      {"insert a row before row 1", false, true, "A1", "1", 5, 5, "B2", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DenseTable t;
    fill(t, 5, 4);
    t.settings().editMode = 1;
    ui_->expectDialog("TAB_DenseInsDel", ui::kAnswerOk, answer(c.deleting, c.rows, c.cell, c.second));
    EXPECT_TRUE(insertDeleteWithDialog(t, TableSelection{1, 2, 3, 2, false}));
    EXPECT_EQ(t.columns(), c.columns);
    EXPECT_EQ(t.rows(), c.rowCount);
    EXPECT_EQ(textAt(t, 1, 2), c.atB3);
    EXPECT_EQ(textAt(t, 0, 0), c.atA1);
  }
  // The dialog opened on the selection's top-left cell and "1".
  const ui::DialogValues& shown = ui_->dialogRequests()[0].values;
  EXPECT_EQ(shown.text(kCellEdit), "B3");
  EXPECT_EQ(shown.text(kSecondEdit), "1");
  EXPECT_EQ(shown.text(kBottomRightText), "D3");
  EXPECT_EQ(shown.number(kColumnsRadio), 0);
}

TEST_F(InsertDelete, EditModeQuestionAndStops) {
  DenseTable t;
  fill(t, 3, 3);
  // No to the question: no dialog, nothing changes.
  ui_->expectMessage("MSG_QUESTION_YN", ui::kAnswerNo);
  EXPECT_FALSE(insertDeleteWithDialog(t, TableSelection{}));
  EXPECT_TRUE(ui_->dialogRequests().empty());
  // Yes, then a count of 0: nothing inserted and edit mode stays off.
  ui_->expectMessage("MSG_QUESTION_YN", ui::kAnswerYes);
  ui_->expectDialog("TAB_DenseInsDel", ui::kAnswerOk, answer(false, false, "A1", "0"));
  EXPECT_FALSE(insertDeleteWithDialog(t, TableSelection{}));
  EXPECT_EQ(t.columns(), 3);
  EXPECT_EQ(t.settings().editMode, 0);
  EXPECT_EQ(ui_->dialogRequests().back().values.text(kCellEdit), "A1");
  // Yes and an insertion: edit mode is on afterwards.
  ui_->expectMessage("MSG_QUESTION_YN", ui::kAnswerYes);
  ui_->expectDialog("TAB_DenseInsDel", ui::kAnswerOk, answer(false, false, "A1", "1"));
  EXPECT_TRUE(insertDeleteWithDialog(t, TableSelection{}));
  EXPECT_EQ(t.columns(), 4);
  EXPECT_EQ(t.settings().editMode, 1);
}

TEST_F(InsertDelete, TextsForInsertAndDelete) {
  const InsertDeleteTexts in = insertDeleteTexts(false, "B2", "C4");
  EXPECT_EQ(in.cellLabel, "Insert at &cell:");
  EXPECT_EQ(in.secondText, "1");
  const InsertDeleteTexts out = insertDeleteTexts(true, "B2", "C4");
  EXPECT_EQ(out.secondLabel, "&to cell:");
  EXPECT_EQ(out.secondText, "C4");
}

TEST_F(InsertDelete, ObservationDialogOnATableObject) {
  InsDelObsRecord record;
  record.method = 3;
  record.count = "123456789";
  ui::DialogValues back;
  back.setNumber(kMethodRadio, 3);
  back.setText(kCountEdit, "4");
  ui_->expectDialog("TABLE_DELETEROWS", ui::kAnswerOk, back);
  record.remove = true;
  EXPECT_TRUE(runInsDelObsDialog("TABLE_DELETEROWS", record, true));
  const ui::DialogRequest& shown = ui_->dialogRequests().back();
  EXPECT_EQ(shown.caption, "Delete Columns");
  EXPECT_EQ(shown.values.text(kPositionLabel), "Starting Column:");
  EXPECT_EQ(shown.values.text(kCountLabel), "Number of columns:");
  EXPECT_EQ(shown.values.text(kCountEdit), "1234567");
  EXPECT_EQ(record.count, "4");
  // The series type dialog: Cancel All comes back as its own button.
  int32_t choice = 1;
  std::string name = "x";
  ui_->expectDialog("TAB_GRP_INVLD_NAME", kCancelAll);
  EXPECT_EQ(runGroupExpandTypeDialog("TAB_GRP_INVLD_NAME", choice, name), kCancelAll);
  EXPECT_EQ(name, "x");
}

}  // namespace
}  // namespace tamrix
