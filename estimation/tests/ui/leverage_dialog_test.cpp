// The influence statistics dialog in its window, offscreen and answered by
// script: the lists are filled, each name edit follows its statistic's box,
// the table's selection follows the table box, and the choices come back.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QWidget>
#include <string>

#include "estimation/diagnostics/influence_statistics.h"
#include "estimation/ui/leverage_dialog.h"
#include "gui/dialogs/modal_window.h"
#include "gui/dialogs/request_dialog.h"
#include "gui/dialogs/scripted_dialogs.h"
#include "gui/testing/dialog_probes.h"

namespace tamrix {
namespace {

using gui::ModalWindow;
using gui::ScriptedDialogs;
using leveragedlg::kHat;
using leveragedlg::kHatName;
using leveragedlg::kObsOrder;
using leveragedlg::kRows;
using leveragedlg::kRstudentName;
using leveragedlg::kSortBy;

using testing::enabled;

// Runs the same request twice, first cancelled to see the state as opened, then accepted with
// entries to see the enabling rules and the values returned.
TEST(LeverageDialog, EditsFollowTheirBoxesAndTheChoicesComeBack) {
  installLeverageDialog();
  InfluenceOptions settings;
  settings.reset();
  ui::DialogRequest request;
  request.templateName = leveragedlg::kTemplate;
  influenceOptionsToDialog(settings, request.values);
  // Each flag starts at the opposite of what is expected, here and on the next line, so a callback
  // that never runs fails the checks instead of passing them unnoticed.
  bool rstudentName = false, hatName = true, sortBy = true, sortItems = false;
  bool hatNameAfter = false, sortAfter = false;
  ScriptedDialogs script;
  // As opened: the defaults decide what is enabled.
  script.expect({leveragedlg::kTemplate, {}, ui::kAnswerCancel, [&](ModalWindow& d) {
                   // The enabled states are read inside the callback, while the window is open,
                   // and kept in locals for checking after the dialog has returned.
                   rstudentName = enabled(d, kRstudentName);
                   hatName = enabled(d, kHatName);
                   sortBy = enabled(d, kSortBy);
                   const auto* combo = qobject_cast<const QComboBox*>(d.item(kSortBy));
                   sortItems =
                       combo != nullptr && combo->count() == 6 && combo->itemText(3) == "Dropped Resid.";
                 }});
  (void)gui::runRequestDialog(request, nullptr);
  // The answer of the first run was dropped, so this one starts from the same request values. The
  // callback sees the window after the entries are made: the hat name is enabled only because kHat
  // was set to 1 in the same script entry.
  script.expect(
      {leveragedlg::kTemplate,
       {{kHat, "1"}, {leveragedlg::kTable, "1"}, {kHatName, "lev"}, {kSortBy, "Hat Matrix"}, {kRows, "50"}},
       ui::kAnswerOk,
       [&](ModalWindow& d) {
         hatNameAfter = enabled(d, kHatName);
         // The table box controls three separate controls, so a single flag joins them and fails
         // if any one stays disabled.
         sortAfter = enabled(d, kSortBy) && enabled(d, kRows) && enabled(d, kObsOrder);
       }});
  const ui::DialogAnswer answer = gui::runRequestDialog(request, nullptr);
  // Checked before the flags, since a dialog the script did not expect would make the captured
  // states meaningless.
  EXPECT_TRUE(script.unexpected().empty());
  EXPECT_TRUE(rstudentName) << "RStudent is set by default";
  EXPECT_FALSE(hatName) << "the hat box starts clear";
  EXPECT_FALSE(sortBy) << "no table at first";
  EXPECT_TRUE(hatNameAfter);
  EXPECT_TRUE(sortAfter);
  EXPECT_TRUE(sortItems);
  ASSERT_EQ(answer.button, ui::kAnswerOk);
  InfluenceOptions back;
  influenceOptionsFromDialog(back, answer.values);
  EXPECT_EQ(back.hat, 1);
  EXPECT_EQ(back.table, 1);
  // The name typed as "lev" comes back in upper case.
  EXPECT_EQ(back.hatName, "LEV");
  // The entry was chosen by its text, "Hat Matrix", and comes back as the number 5. The row count
  // typed as "50" likewise comes back as an index, 0, and not as the number 50.
  EXPECT_EQ(back.sortBy, 5);
  EXPECT_EQ(back.rowsIndex, 0);
}

}  // namespace
}  // namespace tamrix
