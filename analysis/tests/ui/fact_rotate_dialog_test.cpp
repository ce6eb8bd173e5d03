// The rotation dialog in its window, offscreen and answered by script: the
// method list follows the type, a method change puts in its defaults and
// shows its edits, the start kind shows its controls, and the answer
// carries the record back.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QWidget>

#include "analysis/factor/factor_rotation.h"
#include "analysis/factor/rotation_options.h"
#include "analysis/factor/ui/fact_rotate_dialog.h"
#include "gui/dialogs/control_lookup.h"
#include "gui/dialogs/modal_window.h"
#include "gui/dialogs/request_dialog.h"
#include "gui/dialogs/scripted_dialogs.h"
#include "platform/ui/message_styles.h"
#include "runtime/text/vstring.h"

namespace tamrix {
namespace {


ui::DialogRequest request(std::initializer_list<const char*> words, bool previous = false) {
  std::vector<vstring> options;
  for (const char* w : words) options.emplace_back(w);
  const RotationOptions spec(2, 6, previous, options);
  ui::DialogRequest r;
  r.templateName = kFactRotateTemplate;
  r.values = rotationDialogValues(spec);
  return r;
}

using gui::comboOf;

TEST(FactRotateDialogWindow, MethodsFollowTheTypeAndBringTheirDefaults) {
  installFactRotateDialog();
  gui::ScriptedDialogs script;
  int32_t obliqueCount = 0, orthogonalCount = 0;
  QString afterSwitch;
  std::string promaxParameter, promaxPre;
  bool targetShown = false, preHiddenForTarget = false;
  script.expect({kFactRotateTemplate, {}, ui::kAnswerOk, [&](gui::ModalWindow& d) {
                   obliqueCount = comboOf(d, factrotate::kMethod)->count();
                   // Oblique to orthogonal with geomin selected: varimax.
                   comboOf(d, factrotate::kType)->setCurrentIndex(0);
                   orthogonalCount = comboOf(d, factrotate::kMethod)->count();
                   afterSwitch = comboOf(d, factrotate::kMethod)->currentText();
                   // Back to oblique, then promax and its two defaults.
                   comboOf(d, factrotate::kType)->setCurrentIndex(1);
                   comboOf(d, factrotate::kMethod)->setCurrentText("Promax");
                   promaxParameter = d.itemText(factrotate::kParameter);
                   promaxPre = d.itemText(factrotate::kPreParameter);
                   comboOf(d, factrotate::kMethod)->setCurrentText("Target");
                   targetShown = d.item(factrotate::kTarget)->isVisibleTo(&d);
                   preHiddenForTarget = !d.item(factrotate::kPreParameter)->isVisibleTo(&d);
                   d.fillItem(factrotate::kTarget, "TARGETMATRIXNAME12345678901");
                 }});
  const ui::DialogAnswer answer = gui::runRequestDialog(request({"method=geomin"}), nullptr);
  EXPECT_TRUE(script.unexpected().empty());
  EXPECT_EQ(obliqueCount, 18);
  EXPECT_EQ(orthogonalCount, 17);
  EXPECT_EQ(afterSwitch, "Varimax");
  EXPECT_EQ(promaxParameter, "3.0");
  EXPECT_EQ(promaxPre, "1");
  EXPECT_TRUE(targetShown);
  EXPECT_TRUE(preHiddenForTarget);
  ASSERT_EQ(answer.button, ui::kAnswerOk);
  EXPECT_EQ(answer.values.number(factrotate::kMethod), RotationOptions::kTarget);
  EXPECT_EQ(answer.values.number(factrotate::kType), 1);
  // The target edit holds 23 characters.
  EXPECT_EQ(answer.values.text(factrotate::kTarget), "TARGETMATRIXNAME1234567");
}

TEST(FactRotateDialogWindow, StartingValuesShowTheirControls) {
  installFactRotateDialog();
  gui::ScriptedDialogs script;
  int32_t startsOffered = 0, startsWithPrevious = 0;
  bool drawsShown = false, matrixShown = false, randomTypeEnabled = true, seedCleared = false;
  script.expect({kFactRotateTemplate, {}, gui::kPressEscape, [&](gui::ModalWindow& d) {
                   startsOffered = comboOf(d, factrotate::kStartKind)->count();
                 }});
  script.expect({kFactRotateTemplate, {}, ui::kAnswerOk, [&](gui::ModalWindow& d) {
                   startsWithPrevious = comboOf(d, factrotate::kStartKind)->count();
                   comboOf(d, factrotate::kStartKind)->setCurrentIndex(1);
                   drawsShown = d.item(factrotate::kStartCount)->isVisibleTo(&d);
                   randomTypeEnabled = d.item(factrotate::kRandomType)->isEnabled();
                   d.fillItem(factrotate::kStartCount, "40");
                   d.fillItem(factrotate::kSeed, "77");
                   d.clickButton(factrotate::kClear);
                   seedCleared = d.itemText(factrotate::kSeed).empty();
                   comboOf(d, factrotate::kStartKind)->setCurrentIndex(2);
                   matrixShown = d.item(factrotate::kStartMatrix)->isVisibleTo(&d) &&
                                 !d.item(factrotate::kStartCount)->isVisibleTo(&d);
                   comboOf(d, factrotate::kStartKind)->setCurrentIndex(1);
                 }});
  (void)gui::runRequestDialog(request({}), nullptr);
  const ui::DialogAnswer answer = gui::runRequestDialog(request({}, true), nullptr);
  EXPECT_TRUE(script.unexpected().empty());
  EXPECT_EQ(startsOffered, 3);
  EXPECT_EQ(startsWithPrevious, 4);
  EXPECT_TRUE(drawsShown);
  EXPECT_FALSE(randomTypeEnabled) << "an orthogonal rotation has orthogonal draws";
  EXPECT_TRUE(seedCleared);
  EXPECT_TRUE(matrixShown);
  ASSERT_EQ(answer.button, ui::kAnswerOk);
  EXPECT_EQ(answer.values.number(factrotate::kStartKind), 1);
  EXPECT_EQ(answer.values.text(factrotate::kStartCount), "40");
  EXPECT_EQ(answer.values.text(factrotate::kSeed), "");
}

}  // namespace
}  // namespace tamrix
