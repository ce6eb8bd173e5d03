// The layer customize dialogs offscreen, answered by script: the list rules
// that enable Add and Remove, one kind's panel at a time, the shared scale
// of several distribution elements, what Remove and a cancelled Add leave
// selected, edits handed back on OK only, and the quantile definitions.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QListWidget>
#include <string>

#include "graph/distanalysis/ui/dist_param_panel.h"
#include "graph/model/layer_lists.h"
#include "graph/statlayers/ui/layer_customize.h"
#include "gui/dialogs/modal_run.h"
#include "gui/dialogs/modal_window.h"
#include "gui/dialogs/scripted_dialogs.h"

namespace tamrix {
namespace {

using gui::ModalWindow;
using layercust::kAdd;
using layercust::kBinRule;
using layercust::kBinWidth;
using layercust::kDistTemplate;
using layercust::kElementList;
using layercust::kElementType;
using layercust::kEllipseLevels;
using layercust::kFitDegree;
using layercust::kHistFill;
using layercust::kIntervalLevel;
using layercust::kKernel;
using layercust::kOrthLegend;
using layercust::kQQFitLine;
using layercust::kQQTemplate;
using layercust::kQuantFirst;
using layercust::kQuantileMethod;
using layercust::kQuantOptionsTemplate;
using layercust::kRegressionType;
using layercust::kRemove;
using layercust::kRightClosed;
using layercust::kScaling;
using layercust::kScatAddTemplate;
using layercust::kScatTemplate;
using layercust::kYNone;

// isVisibleTo asks whether the control would show if the dialog did, so the answer does not depend
// on the window being on screen. An absent id also gives false, so a "not shown" check alone does
// not prove that the control exists.
bool shown(const ModalWindow& d, int32_t id) { return d.item(id) != nullptr && d.item(id)->isVisibleTo(&d); }
bool enabled(const ModalWindow& d, int32_t id) { return d.item(id) != nullptr && d.item(id)->isEnabled(); }
// The cast is not checked: the dialog must hold kElementList as a QListWidget. With no current row
// the result is -1.
int32_t row(const ModalWindow& d) { return qobject_cast<QListWidget*>(d.item(kElementList))->currentRow(); }
int32_t rows(const ModalWindow& d) { return qobject_cast<QListWidget*>(d.item(kElementList))->count(); }
int32_t comboIndex(const ModalWindow& d, int32_t id) {
  return qobject_cast<QComboBox*>(d.item(id))->currentIndex();
}
// Callers read the panels straight after this, so they count on the dialog switching them within
// the call. Qt signals a change only when the row differs from the current one.
void pick(ModalWindow& d, int32_t index) {
  qobject_cast<QListWidget*>(d.item(kElementList))->setCurrentRow(index);
}

TEST(LayerCustomize, SingleEmpiricalCdfDisablesAddAndRemove) {
  DistribLayerList list;
  ASSERT_EQ(list.addLayerOfKind(6, std::string(), false), 1);
  gui::ScriptedDialogs script;
  // Each flag starts as the opposite of what is expected, so a callback that does not run fails
  // the test.
  bool add = true, remove = true, method = false, scaling = true, level = false;
  // The answer must be queued before the dialog runs. The callback looks at the open dialog
  // through references to the locals above, and Escape then closes it.
  script.expect({kDistTemplate, {}, gui::kPressEscape, [&](ModalWindow& d) {
                   add = enabled(d, kAdd);
                   remove = enabled(d, kRemove);
                   method = shown(d, kQuantileMethod);
                   scaling = shown(d, kScaling);
                   level = shown(d, kIntervalLevel);
                 }});
  // A run returns 2 when the dialog is left by Escape and 1 when it is left by OK.
  EXPECT_EQ(gui::runModalDialog(makeDistribLayerDialog(nullptr, list, 0)), 2);
  EXPECT_TRUE(script.unexpected().empty());
  EXPECT_FALSE(add);
  EXPECT_FALSE(remove);
  EXPECT_TRUE(method);
  EXPECT_FALSE(scaling);
  EXPECT_TRUE(level);  // the band is on by default
}

TEST(LayerCustomize, SeveralDistributionElementsShareTheFirstScale) {
  DistribLayerList list;
  ASSERT_EQ(list.addLayerOfKind(0, std::string("scale=dens"), false), 1);
  // The second add returns 1 as well, so the result is neither the new count nor an index.
  ASSERT_EQ(list.addLayerOfKind(4, std::string(), false), 1);
  gui::ScriptedDialogs script;
  bool scalingEnabled = true, fillForKind0 = true, kernelShown = false, histogramHidden = false;
  int32_t scale = -1;
  bool removeEnabled = false, addEnabled = false;
  script.expect({kDistTemplate, {}, gui::kPressEscape, [&](ModalWindow& d) {
                   // The scale and fill controls have to be read before pick moves to the second
                   // element, because the histogram panel is hidden from then on.
                   scalingEnabled = enabled(d, kScaling);
                   scale = comboIndex(d, kScaling);
                   fillForKind0 = shown(d, kHistFill);
                   addEnabled = enabled(d, kAdd);
                   removeEnabled = enabled(d, kRemove);
                   pick(d, 1);
                   kernelShown = shown(d, kKernel);
                   histogramHidden = !shown(d, kScaling) && !shown(d, kBinRule);
                 }});
  (void)gui::runModalDialog(makeDistribLayerDialog(nullptr, list, 0));
  EXPECT_TRUE(script.unexpected().empty());
  // With two elements in the list the scale can be seen but not changed: "scale=dens" of the first
  // element still shows as entry 1.
  EXPECT_FALSE(scalingEnabled);
  EXPECT_EQ(scale, 1);  // "Density", the first element's
  EXPECT_FALSE(fillForKind0);
  EXPECT_TRUE(addEnabled);
  EXPECT_TRUE(removeEnabled);
  EXPECT_TRUE(kernelShown);
  EXPECT_TRUE(histogramHidden);
}

TEST(LayerCustomize, EditsReachTheCallerOnlyOnOk) {
  DistribLayerList list;
  ASSERT_EQ(list.addLayerOfKind(0, std::string(), false), 1);
  gui::ScriptedDialogs script;
  bool widthShownForUser = false;
  // The same edits are entered in both runs, so only the closing button can explain the different
  // results.
  const std::vector<std::pair<int32_t, std::string>> edits = {
      {kBinRule, "User-specified"}, {kBinWidth, "0.5"}, {kRightClosed, "1"}};
  script.expect({kDistTemplate, edits, gui::kPressEscape});
  // The edits are entered before the callback runs, so it sees the width field as the
  // "User-specified" rule leaves it.
  script.expect({kDistTemplate, edits, 1, [&](ModalWindow& d) { widthShownForUser = shown(d, kBinWidth); }});
  EXPECT_EQ(gui::runModalDialog(makeDistribLayerDialog(nullptr, list, 0)), 2);
  const auto* h = dynamic_cast<const HistogramOptions*>(list.at(0));
  ASSERT_NE(h, nullptr);
  // After Escape the element still has rule 0, although "User-specified" was chosen in the dialog.
  EXPECT_EQ(h->binRule, 0);
  EXPECT_EQ(gui::runModalDialog(makeDistribLayerDialog(nullptr, list, 0)), 1);
  EXPECT_TRUE(script.unexpected().empty());
  ASSERT_EQ(list.count(), 1);
  // The element is fetched again because accepting the dialog may replace the objects in the list,
  // which would leave the earlier pointer dangling.
  h = dynamic_cast<const HistogramOptions*>(list.at(0));
  ASSERT_NE(h, nullptr);
  EXPECT_TRUE(widthShownForUser);
  // The entry "User-specified" is stored as rule 5, the text "0.5" as the number 0.5 and the
  // ticked box as 1.
  EXPECT_EQ(h->binRule, 5);
  EXPECT_DOUBLE_EQ(h->binWidth, 0.5);
  EXPECT_EQ(h->rightClosed, 1);
}

TEST(LayerCustomize, RemovingTheFirstScatterElementSelectsIndexZero) {
  ScatplotLayerList list;
  ASSERT_EQ(list.addLayerOfKind(0, std::string(), false), 1);
  ASSERT_EQ(list.addLayerOfKind(4, std::string(), false), 1);
  gui::ScriptedDialogs script;
  int32_t selected = -2, count = -1;
  bool ellipseShown = false, regressionHidden = false;
  // The dialog opens with 1 as its last argument, so row 0 is picked first. Removing kind 0 there
  // moves kind 4 from row 1 to row 0, which must become current and bring up the ellipse panel in
  // place of the regression one.
  script.expect({kScatTemplate, {}, 1, [&](ModalWindow& d) {
                   pick(d, 0);
                   EXPECT_TRUE(d.clickButton(kRemove));
                   selected = row(d);
                   count = rows(d);
                   ellipseShown = shown(d, kEllipseLevels);
                   regressionHidden = !shown(d, kYNone);
                 }});
  EXPECT_EQ(gui::runModalDialog(makeScatplotLayerDialog(nullptr, list, 1)), 1);
  EXPECT_TRUE(script.unexpected().empty());
  EXPECT_EQ(selected, 0);
  EXPECT_EQ(count, 1);
  EXPECT_TRUE(ellipseShown);
  EXPECT_TRUE(regressionHidden);
  ASSERT_EQ(list.count(), 1);
  EXPECT_EQ(list.at(0)->layerKind(), 4);
}

TEST(LayerCustomize, ScatterAddCancelledAndChosen) {
  ScatplotLayerList list;
  ASSERT_EQ(list.addLayerOfKind(0, std::string(), false), 1);
  gui::ScriptedDialogs script;
  int32_t afterCancel = -2, countAfterCancel = -1, afterAdd = -2;
  bool removeAfterCancel = true, degreeHidden = false;
  // Add runs a second dialog inside this callback, and clickButton returns only once that has
  // closed, so the row can be read at once. The two answers queued after this one serve the two
  // clicks in order: first cancelled, then "Kernel Fit".
  script.expect({kScatTemplate, {}, 1, [&](ModalWindow& d) {
                   EXPECT_TRUE(d.clickButton(kAdd));
                   afterCancel = row(d);
                   countAfterCancel = rows(d);
                   removeAfterCancel = enabled(d, kRemove);
                   EXPECT_TRUE(d.clickButton(kAdd));
                   afterAdd = row(d);
                   // Asking for the regression type as well proves that the regression panel is
                   // up, so a missing panel cannot pass as a hidden degree.
                   degreeHidden = shown(d, kRegressionType) && !shown(d, kFitDegree);
                 }});
  script.expect({kScatAddTemplate, {}, gui::kPressEscape});
  script.expect({kScatAddTemplate, {{kElementType, "Kernel Fit"}}, 1});
  EXPECT_EQ(gui::runModalDialog(makeScatplotLayerDialog(nullptr, list, -1)), 1);
  EXPECT_TRUE(script.unexpected().empty());
  // The dialog was opened with -1. A cancelled Add keeps that state: no current row and Remove
  // disabled, though the list holds one element.
  EXPECT_EQ(afterCancel, -1);
  EXPECT_EQ(countAfterCancel, 1);
  EXPECT_FALSE(removeAfterCancel);
  EXPECT_EQ(afterAdd, 1);
  EXPECT_TRUE(degreeHidden);  // "Linear" regression: no degree
  ASSERT_EQ(list.count(), 2);
  EXPECT_EQ(list.at(1)->layerKind(), 1);
}

TEST(LayerCustomize, QuantileAddRepeatsTheSelectedKind) {
  // No element is added to this list by hand, yet one Add brings the count to 2, so it has one by
  // the time Add is clicked.
  QuantileLayerList theory(0, false);
  QuantileLayerList symmetry(1, false);
  gui::ScriptedDialogs script;
  int32_t selected = -1;
  bool symmetryAdd = true, theoryPanel = false;
  script.expect({kQQTemplate, {}, 1, [&](ModalWindow& d) {
                   // Unlike the scatter dialog, this Add asks for no type: no answer is queued for
                   // a second dialog, and the new element takes kind 0 from the selected one.
                   EXPECT_TRUE(d.clickButton(kAdd));
                   selected = row(d);
                   theoryPanel = shown(d, distpanel::kDistribution) && shown(d, kQQFitLine);
                 }});
  script.expect({kQQTemplate, {}, gui::kPressEscape, [&](ModalWindow& d) {
                   // Both conditions are joined by "or", so a false result means that Add is
                   // disabled and the fit line control is not shown.
                   symmetryAdd = enabled(d, kAdd) || shown(d, kQQFitLine);
                 }});
  EXPECT_EQ(gui::runModalDialog(makeQQPlotLayerDialog(nullptr, theory, 0, 0)), 1);
  (void)gui::runModalDialog(makeQQPlotLayerDialog(nullptr, symmetry, 0, 0));
  EXPECT_TRUE(script.unexpected().empty());
  EXPECT_EQ(selected, 1);
  EXPECT_TRUE(theoryPanel);
  ASSERT_EQ(theory.count(), 2);
  EXPECT_EQ(theory.at(1)->layerKind(), 0);
  EXPECT_FALSE(symmetryAdd);
}

TEST(LayerCustomize, QuantOptionsExchangeTheDefinition) {
  gui::ScriptedDialogs script;
  // The dialog reads and writes this variable through its address. Button kQuantFirst + n stands
  // for definition n, so 3 must open with the fourth button checked.
  int32_t method = 3;
  bool blomShown = false;
  script.expect({kQuantOptionsTemplate, {}, gui::kPressEscape, [&](ModalWindow& d) {
                   blomShown = qobject_cast<QAbstractButton*>(d.item(kQuantFirst + 3))->isChecked();
                 }});
  // The same choice is cancelled first and accepted next, so method stays 3 after this run and
  // becomes 4 after the following one.
  script.expect({kQuantOptionsTemplate, {{kQuantFirst + 4, "1"}}, gui::kPressEscape});
  script.expect({kQuantOptionsTemplate, {{kQuantFirst + 4, "1"}}, 1});
  (void)gui::runModalDialog(makeQuantOptionsDialog(nullptr, &method));
  EXPECT_TRUE(blomShown);
  (void)gui::runModalDialog(makeQuantOptionsDialog(nullptr, &method));
  EXPECT_EQ(method, 3);  // Cancel leaves it
  EXPECT_EQ(gui::runModalDialog(makeQuantOptionsDialog(nullptr, &method)), 1);
  EXPECT_EQ(method, 4);  // "Tukey"
  EXPECT_TRUE(script.unexpected().empty());
}

TEST(LayerCustomize, TypePageHookRunsTheDialogOfTheListKind) {
  // The hook has to be installed before customizeLayerList is called, since that call reaches the
  // dialogs through it.
  installLayerCustomizeDialogs();
  ScatplotLayerList scatter;
  DistribLayerList distribution;
  ASSERT_EQ(scatter.addLayerOfKind(3, std::string(), false), 1);
  ASSERT_EQ(distribution.addLayerOfKind(5, std::string(), false), 1);
  gui::ScriptedDialogs script;
  script.expect({kScatTemplate, {{kOrthLegend, "None"}}, 1});
  script.expect({kDistTemplate, {}, gui::kPressEscape});
  // One function serves both list types and passes on the dialog's own result: 1 for OK, 2 for
  // Escape.
  EXPECT_EQ(customizeLayerList(nullptr, scatter, 0), 1);
  EXPECT_EQ(customizeLayerList(nullptr, distribution, 0), 2);
  EXPECT_TRUE(script.unexpected().empty());
  // The templates are compared in order, which shows that each list got the dialog of its own
  // type.
  EXPECT_EQ(script.seen(), (std::vector<std::string>{kScatTemplate, kDistTemplate}));
  // The legend entry "None" is stored as style 1, not 0.
  EXPECT_EQ(scatter.at(0)->legendStyle, 1);
}

}  // namespace
}  // namespace tamrix
