// The "Factor Specification" dialog in its window, offscreen and answered by
// script: the controls that the method, the rule and the initial
// communalities show and enable, typed texts kept across a change, and the
// record that comes back.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QWidget>
#include <vector>

#include "analysis/factor/factor_specification.h"
#include "analysis/factor/ui/factor_spec_sheet.h"
#include "gui/dialogs/control_lookup.h"
#include "gui/dialogs/modal_window.h"
#include "gui/dialogs/request_dialog.h"
#include "gui/dialogs/scripted_dialogs.h"
#include "gui/testing/dialog_probes.h"
#include "platform/ui/message_styles.h"
#include "platform/ui/qt/qt_text.h"
#include "runtime/text/vstring.h"

namespace tamrix {
namespace {


ui::DialogRequest request(std::initializer_list<const char*> words, int32_t method) {
  std::vector<vstring> options;
  for (const char* w : words) options.emplace_back(w);
  FactAnalysisTransfer t("S 100", options, "");
  (void)t.setMethod(method);
  ui::DialogRequest r;
  r.templateName = "FACT_SPEC";
  factSpecDialogValues(t, r.values);
  return r;
}

using gui::comboOf;
using testing::enabled;
using testing::shown;
std::string labelText(gui::ModalWindow& d, int32_t id) {
  auto* label = qobject_cast<QLabel*>(d.item(id));
  return label != nullptr ? ui::qt::fromQString(label->text()) : std::string("?");
}

TEST(FactorSpecDialogWindow, ControlsFollowMethodRuleAndCommunalities) {
  installFactorSpecSheet();
  gui::ScriptedDialogs script;
  struct Seen {
    bool iterationShown, optionsShown, heywoodShown, rescaleShown, iterationEnabled, heywoodEnabled, rescaleEnabled,
        priorEnabled;
  };
  Seen pfMap{}, pfParallel{}, pace{};
  int32_t methods = 0;
  bool replicationsAndQuantile = false;
  std::string ruleLabel, priorLabel, keptText;
  auto look = [](gui::ModalWindow& d) {
    return Seen{shown(d, factspec::kTolerance),   shown(d, factspec::kOptionsGroup),
                shown(d, factspec::kHeywood),     shown(d, factspec::kRescale),
                enabled(d, factspec::kTolerance), enabled(d, factspec::kHeywood),
                enabled(d, factspec::kRescale),   enabled(d, factspec::kPrior)};
  };
  script.expect({"FACT_SPEC", {}, ui::kAnswerOk, [&](gui::ModalWindow& d) {
                   methods = comboOf(d, factspec::kMethod)->count();
                   pfMap = look(d);
                   d.fillItem(factspec::kTolerance, "1e-9");
                   comboOf(d, factspec::kRule)->setCurrentIndex(6);
                   pfParallel = look(d);
                   replicationsAndQuantile =
                       shown(d, factspec::kReplications) && shown(d, factspec::kQuantile);
                   ruleLabel = labelText(d, factspec::kRuleLabel);
                   comboOf(d, factspec::kMethod)->setCurrentIndex(5);
                   pace = look(d);
                   comboOf(d, factspec::kPrior)->setCurrentIndex(3);
                   priorLabel = labelText(d, factspec::kPriorLabel);
                   keptText = d.itemText(factspec::kTolerance);
                   d.fillItem(factspec::kSeed, "1234567890123");
                 }});
  const ui::DialogAnswer answer = gui::runRequestDialog(request({"n=map"}, 3), nullptr);
  EXPECT_TRUE(script.unexpected().empty());
  EXPECT_EQ(methods, 6) << "principal components are not offered";
  // PF with the MAP rule: no iteration, Heywood or Options controls.
  EXPECT_FALSE(pfMap.iterationShown);
  EXPECT_FALSE(pfMap.heywoodShown);
  EXPECT_FALSE(pfMap.optionsShown);
  EXPECT_FALSE(pfMap.rescaleShown);
  // PF with parallel analysis: shown, but disabled.
  EXPECT_TRUE(pfParallel.iterationShown);
  EXPECT_FALSE(pfParallel.iterationEnabled);
  EXPECT_TRUE(pfParallel.heywoodShown);
  EXPECT_FALSE(pfParallel.heywoodEnabled);
  EXPECT_TRUE(pfParallel.rescaleShown);
  EXPECT_FALSE(pfParallel.rescaleEnabled);
  EXPECT_TRUE(replicationsAndQuantile);
  EXPECT_EQ(ruleLabel, "&Replications:");
  // PACE: options and rescaling enabled, the communalities disabled.
  EXPECT_TRUE(pace.optionsShown);
  EXPECT_TRUE(pace.rescaleEnabled);
  EXPECT_FALSE(pace.priorEnabled);
  EXPECT_EQ(priorLabel, "&Fraction:");
  EXPECT_EQ(keptText, "1e-9") << "a change of rule or method keeps what was typed";
  ASSERT_EQ(answer.button, ui::kAnswerOk);
  FactAnalysisTransfer back("S 100", {}, "");
  readFactSpecDialogValues(back, answer.values);
  EXPECT_EQ(back.method, 5);
  EXPECT_EQ(back.factorRule.rule, 6);
  EXPECT_EQ(back.priorKind, 3);
  EXPECT_EQ(back.iteration.toleranceText.view(), "1e-9");
  EXPECT_EQ(back.factorRule.random.seedText.view(), "1234567890") << "the seed edit holds 10 characters";
}

}  // namespace
}  // namespace tamrix
