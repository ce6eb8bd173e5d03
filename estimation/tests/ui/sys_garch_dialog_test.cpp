// The conditional covariance dialog of an ARCH System offscreen: the make
// form offers three displays and names its output by the chosen form; the
// view form moves a matrix choice to the list when the display has no
// matrix, and the answer carries the display's elements and scale.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QWidget>
#include <string>

#include "estimation/system/sys_garch_dialog.h"
#include "estimation/system/sys_make_options.h"
#include "estimation/system/ui/sys_garch_dialog_window.h"
#include "gui/dialogs/modal_window.h"
#include "gui/dialogs/request_dialog.h"
#include "gui/dialogs/scripted_dialogs.h"
#include "gui/testing/dialog_probes.h"
#include "platform/ui/modal_dialog.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

using gui::ModalWindow;
using gui::ScriptedDialogs;
using sysgarchdlg::kBaseNameLabel;
using sysgarchdlg::kDate;
using sysgarchdlg::kDateText;
using sysgarchdlg::kDisplay;
using sysgarchdlg::kFormGroup;
using sysgarchdlg::kIncludePresampleOff;
using sysgarchdlg::kMatrices;
using sysgarchdlg::kSample;

using testing::enabled;
using testing::shown;
int comboCount(const ModalWindow& d, int32_t id) {
  const auto* c = qobject_cast<QComboBox*>(d.item(id));
  return c == nullptr ? -1 : c->count();
}

TEST(SystemGarchDialog, TheMakeFormNamesItsOutputByTheForm) {
  installSystemGarchDialog();
  MakeGarchOptions o;
  o.generate = 1;
  ui::DialogRequest request;
  request.templateName = sysgarchdlg::kTemplate;
  writeGarchDialogValues(o, request.values);
  int displays = 0;
  bool listShown = true, baseShown = false, dateWithGroup = true, dateWithMatrix = false;
  std::string groupLabel, matrixLabel;
  ScriptedDialogs script;
  script.expect(
      {sysgarchdlg::kTemplate, {{sysgarchdlg::kBaseName, "cv_"}}, ui::kAnswerOk, [&](ModalWindow& d) {
         displays = comboCount(d, kDisplay);
         listShown = shown(d, sysgarchdlg::kList);
         baseShown = shown(d, sysgarchdlg::kBaseName);
         dateWithGroup = enabled(d, kDate);
         groupLabel = d.itemText(kBaseNameLabel);
         (void)d.fillItem(kMatrices, "1");
         dateWithMatrix = enabled(d, kDateText);
         matrixLabel = d.itemText(kBaseNameLabel);
       }});
  const ui::DialogAnswer answer = gui::runRequestDialog(request, nullptr);
  EXPECT_TRUE(script.unexpected().empty());
  EXPECT_EQ(displays, 3);
  EXPECT_FALSE(listShown);
  EXPECT_TRUE(baseShown);
  EXPECT_FALSE(dateWithGroup);
  EXPECT_EQ(groupLabel, "&Base name:");
  EXPECT_TRUE(dateWithMatrix);
  EXPECT_EQ(matrixLabel, "&Matrix name:");
  ASSERT_TRUE(readGarchDialogValues(answer.values, o));
  EXPECT_EQ(o.matrixForm, 1);
  EXPECT_EQ(o.baseName, "cv_");
}

TEST(SystemGarchDialog, AVarianceDisplayHasNoMatrixChoice) {
  installSystemGarchDialog();
  MakeGarchOptions o;
  o.matrixForm = 1;
  o.graphForm = 0;
  ui::DialogRequest request;
  request.templateName = sysgarchdlg::kTemplate;
  writeGarchDialogValues(o, request.values);
  int displays = 0;
  bool presampleBox = false, matricesAfter = true;
  ScriptedDialogs script;
  script.expect({sysgarchdlg::kTemplate, {{kDisplay, "Variance only"}}, ui::kAnswerOk, [&](ModalWindow& d) {
                   displays = comboCount(d, kDisplay);
                   presampleBox = shown(d, kIncludePresampleOff);
                   matricesAfter = enabled(d, kMatrices);
                 }});
  const ui::DialogAnswer answer = gui::runRequestDialog(request, nullptr);
  EXPECT_TRUE(script.unexpected().empty());
  EXPECT_EQ(displays, 4);
  EXPECT_TRUE(presampleBox) << "the list form shows the disabled presample box";
  EXPECT_FALSE(matricesAfter);
  EXPECT_EQ(answer.values.number(kFormGroup), 2);
  ASSERT_TRUE(readGarchDialogValues(answer.values, o));
  EXPECT_EQ(o.listForm, 1);
  EXPECT_EQ(o.matrixForm, 0);
  EXPECT_EQ(o.displayKind, 2);
  EXPECT_EQ(o.elements, 2);
  EXPECT_EQ(o.scale, 0);
}

TEST(SystemGarchDialog, ATextTooLongForItsFieldIsRefused) {
  MakeGarchOptions o;
  ui::DialogValues v;
  v.setText(kSample, std::string(300, '1'));
  EXPECT_FALSE(readGarchDialogValues(v, o));
  EXPECT_EQ(currentThreadErrorCode(), 713);
  threadErrorClear();
}

}  // namespace
}  // namespace tamrix
