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

namespace id = armadialog;

ui::DialogRequest armaRequest(int32_t type) {
  ui::DialogRequest request;
  request.templateName = id::kTemplate;
  request.values.setText(id::kViewList, id::kEntries);
  request.values.setNumber(id::kViewList, type);
  request.values.setText(id::kHorizonEdit, "24");
  request.values.setNumber(id::kGraph, 0);
  request.values.setText(id::kImpulseEdit, "1.0");
  request.values.setNumber(id::kOneStandardDeviation, 0);
  return request;
}

TEST(ArmaStructDialogWindow, EachEntryShowsItsControls) {
  installArmaStructDialog();
  struct Case {
    int32_t type;
    std::vector<int32_t> shown;
    std::vector<int32_t> hidden;
  };
  const Case cases[] = {
      {0, {id::kRootsLabel, id::kDisplayGroup, id::kGraph, id::kTable}, {id::kHorizonEdit, id::kImpulseGroup}},
      {1, {id::kCorrelogramGroup, id::kLagsLabel, id::kHorizonEdit, id::kTable}, {id::kImpulseEdit, id::kRootsLabel}},
      {2, {id::kResponseGroup, id::kPeriodsLabel, id::kHorizonEdit, id::kImpulseGroup, id::kUserSpecified},
       {id::kLagsLabel, id::kRootsLabel}},
      {3, {id::kDisplayGroup, id::kGraph}, {id::kHorizonEdit, id::kImpulseGroup, id::kRootsLabel}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    gui::ScriptedDialogs script;
    std::vector<bool> shown;
    std::vector<bool> hidden;
    bool impulseEnabled = true;
    script.expect({id::kTemplate, {}, gui::kPressEscape, [&](gui::ModalWindow& d) {
                     for (const int32_t control : c.shown) shown.push_back(!d.item(control)->isHidden());
                     for (const int32_t control : c.hidden) hidden.push_back(d.item(control)->isHidden());
                     impulseEnabled = d.item(id::kImpulseEdit)->isEnabled();
                   }});
    EXPECT_EQ(gui::runRequestDialog(armaRequest(c.type), nullptr).button, ui::kAnswerCancel);
    EXPECT_TRUE(script.unexpected().empty());
    EXPECT_EQ(shown, std::vector<bool>(c.shown.size(), true));
    EXPECT_EQ(hidden, std::vector<bool>(c.hidden.size(), true));
    EXPECT_FALSE(impulseEnabled);
  }
}

TEST(ArmaStructDialogWindow, AnswersComeBackInTheRecord) {
  installArmaStructDialog();
  gui::ScriptedDialogs script;
  bool impulseEnabled = false;
  script.expect({id::kTemplate,
                 {{id::kViewList, "Impulse Response"}, {id::kUserSpecified, "1"}, {id::kImpulseEdit, "2.5"},
                  {id::kHorizonEdit, "12"}, {id::kTable, "1"}},
                 ui::kAnswerOk,
                 [&](gui::ModalWindow& d) { impulseEnabled = d.item(id::kImpulseEdit)->isEnabled(); }});
  const ui::DialogAnswer answer = gui::runRequestDialog(armaRequest(0), nullptr);
  EXPECT_TRUE(script.unexpected().empty());
  EXPECT_TRUE(impulseEnabled);
  ASSERT_EQ(answer.button, ui::kAnswerOk);
  EXPECT_EQ(answer.values.number(id::kViewList), 2);
  EXPECT_EQ(answer.values.number(id::kOneStandardDeviation), 1);
  EXPECT_EQ(answer.values.number(id::kGraph), 1);
  EXPECT_EQ(answer.values.text(id::kImpulseEdit), "2.5");
  EXPECT_EQ(answer.values.text(id::kHorizonEdit), "12");
}

}  // namespace
}  // namespace tamrix
