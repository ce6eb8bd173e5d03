// The "Scenario Specification" sheet offscreen: the selection page and the
// three editing pages over the live scenario list, the copy dialog with its
// series, the copy into the actuals, renaming, the suffix check, Cancel
// restoring the list, and the Model Solution sheet's buttons that open it.

#include "model/ui/scenario_sheet.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <string>

#include "data/series/series.h"
#include "gui/dialogs/modal_window.h"
#include "gui/dialogs/one_edit.h"
#include "gui/dialogs/scripted_dialogs.h"
#include "model/model.h"
#include "model/ui/solve_options_sheet.h"
#include "objects/page.h"
#include "platform/testing/test_objects.h"
#include "platform/testing/test_support.h"
#include "platform/ui/qt/qt_text.h"
#include "platform/ui/scripted_backend.h"
#include "runtime/missing_value.h"
#include "runtime/thread_error.h"
#include "runtime/type_codes.h"

namespace tamrix {
namespace {

using scenariosheet::kAllPages;
using scenariosheet::kAlternateScenario;
using scenariosheet::kApplyToActuals;
using scenariosheet::kCopy;
using scenariosheet::kCopyTemplate;
using scenariosheet::kCreate;
using scenariosheet::kDelete;
using scenariosheet::kDestination;
using scenariosheet::kExcludes;
using scenariosheet::kExcludeWhereActuals;
using scenariosheet::kFirstExample;
using scenariosheet::kNameTemplate;
using scenariosheet::kOverrides;
using scenariosheet::kRename;
using scenariosheet::kScenarioList;
using scenariosheet::kSource;
using scenariosheet::kSuffix;
using scenariosheet::kWriteProtect;

std::string labelText(gui::ModalWindow& sheet, int32_t id) {
  auto* label = qobject_cast<QLabel*>(sheet.item(id));
  return label != nullptr ? ui::qt::fromQString(label->text()) : std::string("<none>");
}

// A control the sheet does not have counts as disabled. A check such as !enabled(...) therefore
// also holds when the id is missing, and does not by itself prove that the control is there.
bool enabled(gui::ModalWindow& sheet, int32_t id) { return sheet.item(id) != nullptr && sheet.item(id)->isEnabled(); }

using testing::str;

// Each test gets a new page of five annual observations, 2000 to 2004, and a new model. Members
// are destroyed in reverse order, so the model goes before the page it worked on. The tests index
// the scenario list from 0: it starts with three entries, at(1) being the baseline and at(2)
// "Scenario 1", so the first one added lands at at(3).
class ScenarioSheet : public testing::ThreadErrorFixture {
 protected:
  // A series of the page with values start, start + 1, ...
  series* makeSeries(const char* name, double start) {
    series* s = series::constructNamed(vstring(name), true, true, serieskind::kNumeric);
    // The null check sits in the loop condition, so a failed construction is returned as null for
    // the caller's ASSERT_NE. With start 10 the values are 10, 11, 12, 13, 14.
    for (int32_t t = 0; s != nullptr && t < s->obsCount(); ++t) (void)s->setValueAt(t, start + t);
    return s;
  }
  series* find(const char* name) {
    auto* s = dynamic_cast<series*>(currentPage()->findObject(vstring(name), typecode::kSeries, false));
    // Several tests expect null here, so any thread error left by the lookup is cleared before it
    // can count against the test.
    threadErrorClear();
    return s;
  }

  testing::TestPage page_{"a 2000 2004"};
  testing::ScopedScriptedUi ui_;
  gui::ScriptedDialogs dialogs_;
  Model model_;
};

// The sheet is modal, so everything done inside it is scripted before showScenarioSheet is called;
// the callback runs while the sheet is up, and the 1 closes it with the result the call then
// returns. Edits go into the model's own list, which is why the checks afterwards read
// model_.scenarios directly.
TEST_F(ScenarioSheet, TheSelectionDrivesTheEditingPagesAndOkKeepsTheEdits) {
  // Set inside the callback and tested after the sheet closes. It starts false, so the test also
  // fails if the callback never runs.
  bool baselineRules = false;
  dialogs_.expect(gui::ScriptedDialog(scenariosheet::kCaption, {}, 1, [&](gui::ModalWindow& sheet) {
    // Baseline is built in: no overrides, no renaming or deleting, but
    // its excludes may change.
    baselineRules = !enabled(sheet, kOverrides) && enabled(sheet, kExcludes) && !enabled(sheet, kRename) &&
                    !enabled(sheet, kDelete) && !enabled(sheet, kSuffix) && !enabled(sheet, kApplyToActuals);
    // An ASSERT in the callback leaves just the lambda, not the test. The later steps are then
    // skipped, but the sheet still closes and the checks below it still run.
    ASSERT_TRUE(sheet.fillItem(kScenarioList, "Scenario 1"));
    EXPECT_TRUE(enabled(sheet, kOverrides));
    ASSERT_TRUE(sheet.fillItem(kOverrides, "x z"));
    ASSERT_TRUE(sheet.fillItem(kExcludes, "y(\"2001 2002\")"));
    ASSERT_TRUE(sheet.fillItem(kExcludeWhereActuals, "1"));
    ASSERT_TRUE(sheet.fillItem(kSuffix, "7"));
    // The example still reads with Scenario 1's suffix _1 although 7 has been typed: the typed
    // suffix is not yet taken over at this point.
    EXPECT_EQ(labelText(sheet, kFirstExample + 1), "*_1M");
    // Create makes the new scenario the current one, so the pages now show its empty override list
    // and no longer the "x z" typed for Scenario 1.
    ASSERT_TRUE(sheet.clickButton(kCreate));
    EXPECT_EQ(sheet.itemText(kOverrides), "");
  }));
  ASSERT_EQ(showScenarioSheet(model_, kAllPages, nullptr), 1);
  EXPECT_TRUE(dialogs_.unexpected().empty());
  EXPECT_TRUE(baselineRules);
  ScenarioList& list = model_.scenarios;
  ASSERT_EQ(list.count(), 4);
  Scenario* one = list.at(2);
  // Lists typed in lower case are stored in upper case: "x z" becomes "X Z", and the quoted sample
  // after y is kept.
  EXPECT_EQ(str(one->overrideList), "X Z");
  EXPECT_EQ(str(one->excludeList), "Y(\"2001 2002\")");
  EXPECT_EQ(one->excludeWhereActuals, 1);
  // The suffix typed for Scenario 1 went with it when the selection moved.
  EXPECT_EQ(str(one->suffix), "_7");
  EXPECT_EQ(str(list.at(3)->name), "Scenario 2");
  EXPECT_EQ(list.active, list.at(3));
  EXPECT_EQ(str(list.at(3)->suffix), "_2");
}

// The sheet works on the live list, so Cancel has to undo edits, a deletion and a creation
// together.
TEST_F(ScenarioSheet, CancelPutsTheListBack) {
  // This value marks the original Scenario 1. Delete followed by Create brings the count back to
  // three anyway, so the count alone would not show a restore; finding "X" again, not "Q" or an
  // empty list, does.
  model_.scenarios.at(2)->overrideList = vstring("X");
  dialogs_.expect(gui::ScriptedDialog(scenariosheet::kCaption, {}, 2, [&](gui::ModalWindow& sheet) {
    ASSERT_TRUE(sheet.fillItem(kScenarioList, "Scenario 1"));
    ASSERT_TRUE(sheet.fillItem(kOverrides, "q"));
    ASSERT_TRUE(sheet.clickButton(kDelete));
    ASSERT_TRUE(sheet.clickButton(kCreate));
  }));
  EXPECT_EQ(showScenarioSheet(model_, kAllPages, nullptr), 0);
  ScenarioList& list = model_.scenarios;
  ASSERT_EQ(list.count(), 3);
  EXPECT_EQ(str(list.at(2)->name), "Scenario 1");
  EXPECT_EQ(str(list.at(2)->overrideList), "X");
  EXPECT_EQ(list.active, list.at(1));
  EXPECT_EQ(list.alternate, list.at(1));
}

TEST_F(ScenarioSheet, DeletingTheAlternateHandsItToTheBaselineAndRenamingFindsAFreeName) {
  ScenarioList& list = model_.scenarios;
  // Active and alternate both point at Scenario 1, so deleting it must move both. Scenario 2,
  // added next, slides from index 3 to index 2 and becomes active, while the alternate falls back
  // to the baseline at index 1.
  list.active = list.alternate = list.at(2);
  (void)list.addNew();
  dialogs_.expect(gui::ScriptedDialog(scenariosheet::kCaption, {}, 1, [&](gui::ModalWindow& sheet) {
    ASSERT_TRUE(sheet.clickButton(kDelete));
    // The last scenario is current now; renamed to a taken name, it takes
    // the first free one with a digit.
    ASSERT_TRUE(sheet.clickButton(kRename));
    // Write protection takes effect in the open sheet at once, disabling renaming and the override
    // list without a reselection.
    ASSERT_TRUE(sheet.fillItem(kWriteProtect, "1"));
    EXPECT_FALSE(enabled(sheet, kRename));
    EXPECT_FALSE(enabled(sheet, kOverrides));
  }));
  // Queued second because the name prompt opens from within the first sheet's callback. "Baseline"
  // is taken, so the scenario ends up as "Baseline1".
  dialogs_.expect(gui::ScriptedDialog(kNameTemplate, {{gui::kOneEditFieldId, "Baseline"}}, 1));
  ASSERT_EQ(showScenarioSheet(model_, kAllPages, nullptr), 1);
  EXPECT_TRUE(dialogs_.unexpected().empty());
  ASSERT_EQ(list.count(), 3);
  EXPECT_EQ(str(list.at(2)->name), "Baseline1");
  EXPECT_EQ(list.at(2)->writeProtected, 1);
  EXPECT_EQ(list.active, list.at(2));
  EXPECT_EQ(list.alternate, list.at(1));
}

TEST_F(ScenarioSheet, AnIllegalAliasIsReportedAndTheSuffixKept) {
  ScenarioList& list = model_.scenarios;
  // The alternate starts as the baseline, whose suffix and overrides cannot be edited, so it is
  // moved to Scenario 1 before the sheet opens in this mode.
  list.alternate = list.at(2);
  ui_->expectMessage("MSG_ERROR", ui::kAnswerOk);
  // Mode 2 edits the alternate scenario and shows no selection page.
  bool noSelection = false;
  dialogs_.expect(gui::ScriptedDialog(scenariosheet::kCaption, {{kSuffix, "_A"}, {kOverrides, "g"}}, 1,
                                      [&](gui::ModalWindow& sheet) { noSelection = sheet.item(kScenarioList) == nullptr; }));
  // The bad alias does not hold the sheet open: it still returns 1, the suffix stays _1, and the
  // override typed in the same pass is kept as "G".
  ASSERT_EQ(showScenarioSheet(model_, kAlternateScenario, nullptr), 1);
  EXPECT_TRUE(noSelection);
  ASSERT_EQ(ui_->shownMessages().size(), 1u);
  EXPECT_NE(ui_->shownMessages()[0].text.find("Illegal scenario alias"), std::string::npos);
  EXPECT_EQ(str(list.at(2)->suffix), "_1");
  EXPECT_EQ(str(list.at(2)->overrideList), "G");

  // A legal alias goes through the same path: "b2" gains its underscore and upper case and is
  // stored as "_B2".
  dialogs_.expect(gui::ScriptedDialog(scenariosheet::kCaption, {{kSuffix, "b2"}}, 1));
  ASSERT_EQ(showScenarioSheet(model_, kAlternateScenario, nullptr), 1);
  EXPECT_EQ(str(list.at(2)->suffix), "_B2");
}

TEST_F(ScenarioSheet, CopyMakesTheDestinationsOverrideSeriesFromTheSource) {
  for (const char* name : {"X", "Y"}) ASSERT_NE(makeSeries(name, 1.0), nullptr);
  // X holds 1 to 5 and X_1 holds 10 to 14, so the values found in X_2 tell whether the copy read
  // the scenario's series or the plain one.
  ASSERT_NE(makeSeries("X_1", 10.0), nullptr);
  ScenarioList& list = model_.scenarios;
  model_.setTextLines({"y = 2*x"});
  // The equation is parsed before the sheet opens, so the model has its variables when the copy
  // runs.
  ASSERT_TRUE(model_.rebuildLineList());
  list.at(2)->overrideList = vstring("X");
  list.at(2)->excludeList = vstring("Y(@NONE)");
  list.active = list.at(2);
  dialogs_.expect(gui::ScriptedDialog(scenariosheet::kCaption, {}, 1, [&](gui::ModalWindow& sheet) {
    ASSERT_TRUE(sheet.clickButton(kCopy));
  }));
  // From Scenario 1 into a new scenario; the destination's X_2 takes the
  // values of X_1.
  dialogs_.expect(gui::ScriptedDialog(kCopyTemplate, {{kSource, "Scenario 1"}, {kDestination, "New Scenario"}}, 1));
  ASSERT_EQ(showScenarioSheet(model_, kAllPages, nullptr), 1);
  EXPECT_TRUE(dialogs_.unexpected().empty());
  ASSERT_EQ(list.count(), 4);
  EXPECT_EQ(str(list.at(3)->overrideList), "X");
  EXPECT_EQ(str(list.at(3)->excludeList), "Y(@NONE)");
  const series* copied = find("X_2");
  ASSERT_NE(copied, nullptr);
  for (int32_t t = 0; t < 5; ++t) EXPECT_DOUBLE_EQ(copied->valueAt(t), 10.0 + t);

  // Scenario 1 onto itself is refused with its message.
  ui_->expectMessage("MSG_ERROR", ui::kAnswerOk);
  dialogs_.expect(gui::ScriptedDialog(scenariosheet::kCaption, {}, 1, [&](gui::ModalWindow& sheet) {
    ASSERT_TRUE(sheet.clickButton(kCopy));
  }));
  dialogs_.expect(gui::ScriptedDialog(kCopyTemplate, {{kSource, "Scenario 1"}, {kDestination, "Scenario 1"}}, 1));
  ASSERT_EQ(showScenarioSheet(model_, kAllPages, nullptr), 1);
  // The message list runs from the start of the test, so a size of one also shows that the first,
  // successful copy reported nothing.
  ASSERT_EQ(ui_->shownMessages().size(), 1u);
  EXPECT_NE(ui_->shownMessages()[0].text.find("Source and Destination scenarios are the same."), std::string::npos);
  EXPECT_EQ(list.count(), 4);
}

TEST_F(ScenarioSheet, ApplyToBaselineCopiesTheOverridesIntoTheActuals) {
  // No plain X exists on the page beforehand, so finding it later with 10 to 14 proves that the
  // button created it from X_1.
  ASSERT_NE(makeSeries("X_1", 10.0), nullptr);
  ScenarioList& list = model_.scenarios;
  // Z has no override series and is skipped; X is made from X_1.
  list.at(2)->overrideList = vstring("X Z");
  list.active = list.at(2);
  // The button asks for confirmation first; the scripted OK lets the copy go ahead.
  ui_->expectMessage("MSG_EXCLAMATION_OC", ui::kAnswerOk);
  dialogs_.expect(gui::ScriptedDialog(scenariosheet::kCaption, {}, 1, [&](gui::ModalWindow& sheet) {
    ASSERT_TRUE(sheet.clickButton(kApplyToActuals));
  }));
  ASSERT_EQ(showScenarioSheet(model_, kAllPages, nullptr), 1);
  ASSERT_EQ(ui_->shownMessages().size(), 1u);
  EXPECT_NE(ui_->shownMessages()[0].text.find("all Scenario 1 override series into the Actual"), std::string::npos);
  const series* actual = find("X");
  ASSERT_NE(actual, nullptr);
  for (int32_t t = 0; t < 5; ++t) EXPECT_DOUBLE_EQ(actual->valueAt(t), 10.0 + t);
  EXPECT_EQ(find("Z"), nullptr);
}

// Three dialogs are queued in the order they open: the Model Solution sheet, then the scenario
// sheet twice from inside its callback. Both inner sheets close with 1 and so keep their edits,
// but the outer one closes with 2, and that must undo them all.
TEST_F(ScenarioSheet, TheModelSolutionButtonsOpenItAndCancelThereRestoresTheList) {
  ScenarioList& list = model_.scenarios;
  dialogs_.expect(gui::ScriptedDialog(solvesheet::kCaption, {{solvesheet::kActive, "Scenario 1"}}, 2,
                                      [&](gui::ModalWindow& sheet) {
                                        ASSERT_TRUE(sheet.clickButton(solvesheet::kAddDeleteScenarios));
                                        // The new scenario is offered at once.
                                        EXPECT_TRUE(sheet.fillItem(solvesheet::kAlternate, "Scenario 2"));
                                        ASSERT_TRUE(sheet.clickButton(solvesheet::kEditActive));
                                      }));
  dialogs_.expect(gui::ScriptedDialog(scenariosheet::kCaption, {}, 1, [&](gui::ModalWindow& sheet) {
    ASSERT_TRUE(sheet.clickButton(kCreate));
  }));
  // The button beside Active edits the scenario the combo shows.
  dialogs_.expect(gui::ScriptedDialog(scenariosheet::kCaption, {{kOverrides, "w"}}, 1));
  EXPECT_EQ(showSolveOptionsSheet(model_, nullptr), 0);
  EXPECT_TRUE(dialogs_.unexpected().empty());
  // Nothing left in the queue shows that both buttons really opened the scenario sheet.
  EXPECT_EQ(dialogs_.pending(), 0u);
  // The list is back to three entries, the override "w" is gone, and the active scenario is the
  // baseline again although Scenario 1 was chosen in the outer sheet.
  ASSERT_EQ(list.count(), 3);
  EXPECT_EQ(str(list.at(2)->overrideList), "");
  EXPECT_EQ(list.active, list.at(1));
}

}  // namespace
}  // namespace tamrix
