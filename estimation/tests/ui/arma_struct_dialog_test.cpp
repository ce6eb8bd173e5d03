// The dialog of the ARMA views in its window, offscreen and answered by
// script: each entry of the list shows its own controls, the impulse edit
// follows the radios, and the record comes back with the list's index, the
// radios' indexes and the edits.

#include <gtest/gtest.h>

#include <QWidget>
#include <vector>

#include "estimation/arma/arma_views.h"
#include "estimation/arma/ui/arma_struct_dialog.h"
#include "gui/dialogs/modal_window.h"
#include "gui/dialogs/request_dialog.h"
#include "gui/dialogs/scripted_dialogs.h"
#include "platform/ui/message_styles.h"

namespace tamrix {
namespace {


// Runs the ARMA dialog from a filled request and looks at its controls while the window is open,
// then at the values it returns. The view list takes two values under one id, the entries as text
// and the chosen index as number. A radio group travels as one number under the id of its first
// button, so 0 for kGraph means the graph and 0 for kOneStandardDeviation means that the impulse
// is not user specified.
ui::DialogRequest armaRequest(int32_t type) {
  ui::DialogRequest request;
  request.templateName = armadialog::kTemplate;
  request.values.setText(armadialog::kViewList, armadialog::kEntries);
  request.values.setNumber(armadialog::kViewList, type);
  request.values.setText(armadialog::kHorizonEdit, "24");
  request.values.setNumber(armadialog::kGraph, 0);
  request.values.setText(armadialog::kImpulseEdit, "1.0");
  request.values.setNumber(armadialog::kOneStandardDeviation, 0);
  return request;
}

TEST(ArmaStructDialogWindow, EachEntryShowsItsControls) {
  installArmaStructDialog();
  struct Case {
    int32_t type;
    std::vector<int32_t> shown;
    std::vector<int32_t> hidden;
  };
  // Entries 1 and 2 share the horizon edit and differ in its label, lags for one and periods for
  // the other, so the label of the other entry is checked as hidden.
  const Case cases[] = {
      {0,
       {armadialog::kRootsLabel, armadialog::kDisplayGroup, armadialog::kGraph, armadialog::kTable},
       {armadialog::kHorizonEdit, armadialog::kImpulseGroup}},
      {1,
       {armadialog::kCorrelogramGroup, armadialog::kLagsLabel, armadialog::kHorizonEdit, armadialog::kTable},
       {armadialog::kImpulseEdit, armadialog::kRootsLabel}},
      {2,
       {armadialog::kResponseGroup, armadialog::kPeriodsLabel, armadialog::kHorizonEdit,
        armadialog::kImpulseGroup, armadialog::kUserSpecified},
       {armadialog::kLagsLabel, armadialog::kRootsLabel}},
      {3,
       {armadialog::kDisplayGroup, armadialog::kGraph},
       {armadialog::kHorizonEdit, armadialog::kImpulseGroup, armadialog::kRootsLabel}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    gui::ScriptedDialogs script;
    std::vector<bool> shown;
    std::vector<bool> hidden;
    // Starts as true so that the final check fails if the callback never ran.
    bool impulseEnabled = true;
    script.expect({armadialog::kTemplate, {}, gui::kPressEscape, [&](gui::ModalWindow& d) {
                     // isHidden() tells whether the control itself was hidden, whatever the state
                     // of its parents.
                     for (const int32_t control : c.shown) shown.push_back(!d.item(control)->isHidden());
                     for (const int32_t control : c.hidden) hidden.push_back(d.item(control)->isHidden());
                     impulseEnabled = d.item(armadialog::kImpulseEdit)->isEnabled();
                   }});
    EXPECT_EQ(gui::runRequestDialog(armaRequest(c.type), nullptr).button, ui::kAnswerCancel);
    EXPECT_TRUE(script.unexpected().empty());
    // The expected vector has one true per listed control, so an empty result from a callback that
    // did not run fails as well.
    EXPECT_EQ(shown, std::vector<bool>(c.shown.size(), true));
    EXPECT_EQ(hidden, std::vector<bool>(c.hidden.size(), true));
    EXPECT_FALSE(impulseEnabled);
  }
}

TEST(ArmaStructDialogWindow, AnswersComeBackInTheRecord) {
  installArmaStructDialog();
  gui::ScriptedDialogs script;
  // Starts as false, the opposite of what is expected. The request leaves the impulse edit
  // disabled, so true shows that the scripted radio enabled it.
  bool impulseEnabled = false;
  script.expect(
      {armadialog::kTemplate,
       {{armadialog::kViewList, "Impulse Response"},
        {armadialog::kUserSpecified, "1"},
        {armadialog::kImpulseEdit, "2.5"},
        {armadialog::kHorizonEdit, "12"},
        {armadialog::kTable, "1"}},
       ui::kAnswerOk,
       [&](gui::ModalWindow& d) { impulseEnabled = d.item(armadialog::kImpulseEdit)->isEnabled(); }});
  // The request starts at entry 0 with both radio groups at 0, so the values checked below differ
  // from it and must come from the script.
  const ui::DialogAnswer answer = gui::runRequestDialog(armaRequest(0), nullptr);
  EXPECT_TRUE(script.unexpected().empty());
  EXPECT_TRUE(impulseEnabled);
  ASSERT_EQ(answer.button, ui::kAnswerOk);
  // The script picks the entry by its text, and the record gets its index: "Impulse Response" is
  // the third entry, hence 2.
  EXPECT_EQ(answer.values.number(armadialog::kViewList), 2);
  EXPECT_EQ(answer.values.number(armadialog::kOneStandardDeviation), 1);
  // Checking kTable, the second button of its group, comes back as 1 under the id of the first.
  EXPECT_EQ(answer.values.number(armadialog::kGraph), 1);
  EXPECT_EQ(answer.values.text(armadialog::kImpulseEdit), "2.5");
  EXPECT_EQ(answer.values.text(armadialog::kHorizonEdit), "12");
}

}  // namespace
}  // namespace tamrix
