// The breakpoint test dialogs offscreen, answered by script: the trimming
// list of entries 1-12 and its choice, the Wald name following its flag, the
// constant form without variables to vary, and the Chow label and title
// naming factors in the factor mode.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QWidget>

#include "estimation/eqtests/breakpoint_options.h"
#include "estimation/ui/breakpoint_dialogs.h"
#include "gui/dialogs/modal_window.h"
#include "gui/dialogs/request_dialog.h"
#include "gui/dialogs/scripted_dialogs.h"
#include "gui/testing/dialog_probes.h"

namespace tamrix {
namespace {

using breakdlg::kChowVary;
using breakdlg::kDates;
using breakdlg::kDatesLabel;
using breakdlg::kLrName;
using breakdlg::kQuandtConst;
using breakdlg::kTrimming;
using breakdlg::kVary;
using breakdlg::kWaldName;
using gui::ModalWindow;
using gui::ScriptedDialogs;

using testing::enabled;

TEST(BreakpointDialogs, QuandtAndrewsChoicesAndEnabling) {
  installBreakpointDialogs();
  QuandtAndrewsOptions settings;
  settings.waldNameEnabled = 0;
  ui::DialogRequest request;
  request.templateName = kQuandtConst;
  quandtAndrewsToDialog(settings, request.values);
  int32_t entries = 0;
  bool wald = true, vary = true;
  ScriptedDialogs script;
  script.expect({kQuandtConst, {{kTrimming, "5"}, {kLrName, "lr"}}, ui::kAnswerOk, [&](ModalWindow& d) {
                   const auto* combo = qobject_cast<const QComboBox*>(d.item(kTrimming));
                   entries = combo != nullptr ? combo->count() : 0;
                   wald = enabled(d, kWaldName);
                   vary = enabled(d, kVary);
                 }});
  const ui::DialogAnswer answer = gui::runRequestDialog(request, nullptr);
  EXPECT_TRUE(script.unexpected().empty());
  EXPECT_EQ(entries, 12);
  EXPECT_FALSE(wald);
  EXPECT_FALSE(vary);
  ASSERT_EQ(answer.button, ui::kAnswerOk);
  quandtAndrewsFromDialog(settings, answer.values);
  EXPECT_EQ(settings.trimPercent, 5);
  EXPECT_EQ(settings.lrStatName, "lr");
}

TEST(BreakpointDialogs, ChowNamesFactorsInTheFactorMode) {
  installBreakpointDialogs();
  ChowOptions settings;
  settings.dateMode = 0;
  ui::DialogRequest request;
  request.templateName = kChowVary;
  chowToDialog(settings, request.values);
  std::string label, title;
  bool buddy = false;
  ScriptedDialogs script;
  script.expect({kChowVary, {{kDates, "region"}}, ui::kAnswerOk, [&](ModalWindow& d) {
                   if (const auto* l = qobject_cast<const QLabel*>(d.item(kDatesLabel))) {
                     label = l->text().toStdString();
                     // With the edit as buddy the label shows the letter
                     // underlined, not the "&".
                     buddy = l->buddy() == d.item(kDates);
                   }
                   title = d.windowTitle().toStdString();
                 }});
  const ui::DialogAnswer answer = gui::runRequestDialog(request, nullptr);
  EXPECT_EQ(label, "Enter one or more breakpoint &factors");
  EXPECT_TRUE(buddy);
  EXPECT_EQ(title, "Factor Breakpoint Test");
  chowFromDialog(settings, answer.values);
  EXPECT_EQ(settings.dateText, "region");
}

}  // namespace
}  // namespace tamrix
