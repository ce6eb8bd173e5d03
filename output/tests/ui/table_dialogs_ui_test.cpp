// The sort order and insert-delete dialogs in their windows, offscreen and
// answered by script: the keys that follow a primary key set back to the
// observation order, and the texts that follow the Insert/Delete choice.

#include <gtest/gtest.h>

#include <string>

#include "gui/dialogs/modal_window.h"
#include "gui/dialogs/request_dialog.h"
#include "gui/dialogs/scripted_dialogs.h"
#include "output/table/insert_delete_dialogs.h"
#include "output/table/sort_order_dialogs.h"
#include "output/table/ui/insert_delete_dialogs_ui.h"
#include "output/table/ui/sort_order_dialogs_ui.h"

namespace tamrix {
namespace {

using gui::ModalWindow;
using gui::ScriptedDialogs;

TEST(TableDialogs, PrimaryKeyBackToObservationOrderTakesTheOthersAlong) {
  installSortOrderDialogs();
  using namespace sortdlg;
  ui::DialogRequest request;
  request.templateName = "GROUP_SORT";
  const int32_t keys[3] = {kPrimaryKey, kSecondaryKey, kTertiaryKey};
  const int32_t directions[3] = {kPrimaryDirection, kSecondaryDirection, kTertiaryDirection};
  const int32_t opened[3] = {2, 1, 2};
  for (int32_t r = 0; r < 3; ++r) {
    request.values.setText(keys[r], "<Observation Order>\nA\nB");
    request.values.setNumber(keys[r], opened[r]);
    request.values.setText(directions[r], "Descending\nAscending");
    request.values.setNumber(directions[r], 1);
  }
  ScriptedDialogs script;
  script.expect({"GROUP_SORT", {{kPrimaryDirection, "Descending"}, {kPrimaryKey, "<Observation Order>"}}, 1, {}});
  const ui::DialogAnswer answer = gui::runRequestDialog(request, nullptr);
  EXPECT_TRUE(script.unexpected().empty());
  for (int32_t r = 0; r < 3; ++r) {
    SCOPED_TRACE(r);
    EXPECT_EQ(answer.values.number(keys[r]), 0);
    EXPECT_EQ(answer.values.number(directions[r]), kDescending);
  }
}

TEST(TableDialogs, DeleteChoiceShowsTheCornerCells) {
  installInsertDeleteDialogs();
  using namespace insdel;
  ui::DialogRequest request;
  request.templateName = "TAB_DenseInsDel";
  const InsertDeleteTexts in = insertDeleteTexts(false, "B3", "D3");
  request.values.setNumber(kInsertRadio, 0);
  request.values.setNumber(kColumnsRadio, 0);
  request.values.setText(kCellLabel, in.cellLabel);
  request.values.setText(kCellEdit, in.cellText);
  request.values.setText(kSecondLabel, in.secondLabel);
  request.values.setText(kSecondEdit, in.secondText);
  request.values.setText(kTopLeftText, "B3");
  request.values.setText(kBottomRightText, "D3");
  ScriptedDialogs script;
  std::string label;
  script.expect({"TAB_DenseInsDel", {{kDeleteRadio, "1"}}, 1, [&](ModalWindow& d) { label = d.itemText(kSecondLabel); }});
  const ui::DialogAnswer answer = gui::runRequestDialog(request, nullptr);
  EXPECT_EQ(answer.values.number(kInsertRadio), 1);
  EXPECT_EQ(answer.values.text(kCellEdit), "B3");
  EXPECT_EQ(answer.values.text(kSecondEdit), "D3");
  EXPECT_EQ(label, "&to cell:");
}

}  // namespace
}  // namespace tamrix
