/*
 * Describes three option dialogs as constant control tables and ties them, by template name, to
 * the classes that run them. The templates are registered during static initialisation and
 * installEqualityTestDialogs adds the factories, so the names in both places must agree. A request
 * then builds its dialog, whose exchangeData moves values from the record to the controls when
 * save is false and back when it is true. The two equality-test forms share one class, so both
 * tables must keep the control ids that class looks up.
 */
#include "analysis/equality/ui/equality_dialogs.h"

#include <QAbstractButton>
#include <memory>

#include "analysis/equality/equality_options.h"
#include "gui/dialogs/dialog_template.h"

namespace tamrix {
namespace {

using gui::ControlKind;
using gui::ControlTemplate;
using gui::DialogTemplate;
namespace ctl = equalityctl;

// The controls one form of the dialog does not use are kept, disabled and
// beyond the client area, so that both forms exchange the same record.
constexpr ControlTemplate kBetweenControls[] = {
    {-1, ControlKind::GroupBox, "Test equality of", {7, 7, 110, 52}},
    {ctl::kMean, ControlKind::RadioButton, "&Mean", {14, 19, 90, 10}, gui::kGroupStart},
    {ctl::kMedian, ControlKind::RadioButton, "Me&dian", {14, 31, 90, 10}},
    {ctl::kVariance, ControlKind::RadioButton, "&Variance", {14, 43, 90, 10}},
    {ctl::kCommonSample, ControlKind::CheckBox, "Common &sample", {7, 66, 110, 10}},
    {1, ControlKind::DefaultButton, "&OK", {124, 7, 50, 14}},
    {2, ControlKind::Button, "&Cancel", {124, 24, 50, 14}},
    {ctl::kClassifiers, ControlKind::Edit, "", {300, 7, 100, 12}, gui::kDisabled | gui::kHidden},
    {ctl::kKeepNA, ControlKind::CheckBox, "", {300, 22, 60, 10}, gui::kDisabled | gui::kHidden},
    {ctl::kDistinctCheck, ControlKind::CheckBox, "", {300, 34, 60, 10}, gui::kDisabled | gui::kHidden},
    {ctl::kMaxDistinct, ControlKind::Edit, "", {300, 46, 40, 12}, gui::kDisabled | gui::kHidden},
    {ctl::kAvgCheck, ControlKind::CheckBox, "", {300, 60, 60, 10}, gui::kDisabled | gui::kHidden},
    {ctl::kMinAverage, ControlKind::Edit, "", {300, 72, 40, 12}, gui::kDisabled | gui::kHidden},
    {ctl::kBinCount, ControlKind::Edit, "", {300, 86, 40, 12}, gui::kDisabled | gui::kHidden},
};
constexpr DialogTemplate kBetweenTemplate{
    "STAT_BETWEENTEST", "Test Between Series", {181, 84}, "MS Shell Dlg", 8, kBetweenControls};

// This form shows the classification controls and parks kCommonSample instead, at x = 300, past
// the client width of 251. Frames and labels share the id -1 because they carry no value to
// exchange.
constexpr ControlTemplate kByGroupControls[] = {
    {-1, ControlKind::GroupBox, "Series/Group for classify", {7, 7, 180, 30}},
    {ctl::kClassifiers, ControlKind::Edit, "", {14, 18, 166, 12}},
    {-1, ControlKind::GroupBox, "Test equality of", {7, 42, 85, 52}},
    {ctl::kMean, ControlKind::RadioButton, "&Mean", {14, 54, 70, 10}, gui::kGroupStart},
    {ctl::kMedian, ControlKind::RadioButton, "Me&dian", {14, 66, 70, 10}},
    {ctl::kVariance, ControlKind::RadioButton, "&Variance", {14, 78, 70, 10}},
    {-1, ControlKind::GroupBox, "NA handling", {97, 42, 90, 52}},
    {ctl::kKeepNA, ControlKind::CheckBox, "Treat &NA as category", {103, 54, 80, 10}},
    {-1, ControlKind::GroupBox, "Group into bins if", {7, 99, 180, 60}},
    {ctl::kDistinctCheck, ControlKind::CheckBox, "# of va&lues >", {14, 111, 72, 10}},
    {ctl::kMaxDistinct, ControlKind::Edit, "", {90, 110, 40, 12}},
    {ctl::kAvgCheck, ControlKind::CheckBox, "Avg. &count <", {14, 126, 72, 10}},
    {ctl::kMinAverage, ControlKind::Edit, "", {90, 125, 40, 12}},
    {-1, ControlKind::Static, "Max # of &bins: ", {14, 142, 72, 8}},
    {ctl::kBinCount, ControlKind::Edit, "", {90, 140, 40, 12}},
    {1, ControlKind::DefaultButton, "&OK", {194, 7, 50, 14}},
    {2, ControlKind::Button, "&Cancel", {194, 24, 50, 14}},
    {ctl::kCommonSample, ControlKind::CheckBox, "Common Sample", {300, 7, 60, 10}, gui::kDisabled | gui::kHidden},
};
constexpr DialogTemplate kByGroupTemplate{
    "STAT_ByGroupTest", "Tests By Classification", {251, 166}, "MS Shell Dlg", 8, kByGroupControls};

namespace hctl = hypothesisctl;
// The test values are plain text edits, since the hypothesis tests also take a value that is not
// typed as a plain number and repeat the typed text in their titles.
constexpr ControlTemplate kHypothesisControls[] = {
    {-1, ControlKind::GroupBox, "Test value", {7, 7, 180, 58}},
    {-1, ControlKind::Static, "&Mean: ", {14, 20, 50, 8}},
    {hctl::kMean, ControlKind::Edit, "", {70, 18, 110, 12}},
    {-1, ControlKind::Static, "&Variance: ", {14, 34, 50, 8}},
    {hctl::kVariance, ControlKind::Edit, "", {70, 32, 110, 12}},
    {-1, ControlKind::Static, "Me&dian: ", {14, 48, 50, 8}},
    {hctl::kMedian, ControlKind::Edit, "", {70, 46, 110, 12}},
    {-1, ControlKind::GroupBox, "Mean test assumption", {7, 70, 180, 48}},
    {-1,
     ControlKind::Static,
     "Mean test will use a known standard deviation if supplied.",
     {14, 81, 166, 16}},
    {-1, ControlKind::Static, "Enter &s.d. if known:", {14, 101, 72, 8}},
    {hctl::kStdDev, ControlKind::Edit, "", {90, 99, 90, 12}},
    {1, ControlKind::DefaultButton, "&OK", {194, 7, 50, 14}},
    {2, ControlKind::Button, "&Cancel", {194, 24, 50, 14}},
};
constexpr DialogTemplate kHypothesisTemplate{
    "STAT_TestStatistics", "Series Distribution Tests", {251, 125}, "MS Shell Dlg", 8, kHypothesisControls};

// These constructors run during static initialisation; the constexpr templates passed to them are
// constant-initialised and therefore ready by then.
const gui::DialogTemplateRegistration kBetweenRegistered{kBetweenTemplate};
const gui::DialogTemplateRegistration kByGroupRegistered{kByGroupTemplate};
const gui::DialogTemplateRegistration kHypothesisRegistered{kHypothesisTemplate};

// The buttons that exchangeData carries one by one; a further statistic needs its id here as well
// as in both control tables.
constexpr int32_t kStatisticIds[] = {ctl::kMean, ctl::kMedian, ctl::kVariance};

// A missing control, or one that is not a button, counts as unticked, since the cast gives null
// for both.
bool isTicked(const QWidget* control) {
  const auto* box = qobject_cast<const QAbstractButton*>(control);
  return box != nullptr && box->isChecked();
}

}  // namespace

// Reads the boxes themselves, not the record, so it follows a toggle at once. With the distinct
// box on and the average box off, kMaxDistinct and kBinCount are enabled and kMinAverage is not.
void ByStatTestDialog::updateControls() {
  const bool distinct = isTicked(item(ctl::kDistinctCheck));
  const bool average = isTicked(item(ctl::kAvgCheck));
  enableItem(ctl::kMaxDistinct, distinct);
  enableItem(ctl::kMinAverage, average);
  enableItem(ctl::kBinCount, distinct || average);
}

void ByStatTestDialog::onInitialise() {
  RequestDialog::onInitialise();
  for (int32_t id : {ctl::kDistinctCheck, ctl::kAvgCheck}) {
    if (auto* box = qobject_cast<QAbstractButton*>(item(id))) {
      // Passing this as the context ends the connection with the dialog, so the lambda cannot run
      // after it. toggled fires only on a change, which is why exchangeData also calls
      // updateControls after loading.
      QObject::connect(box, &QAbstractButton::toggled, this, [this](bool) { updateControls(); });
    }
  }
}

bool ByStatTestDialog::exchangeData(bool save) {
  // The base takes the first button of a radio group for the group's index;
  // the record keeps one flag per statistic, so the buttons are exchanged
  // again as check states.
  if (!RequestDialog::exchangeData(save)) return false;
  // A copy, so that the loop reads one fixed set of values while it writes to record(). A
  // statistic for which the record has no number is skipped in both directions.
  const ui::DialogValues given = record();
  for (int32_t id : kStatisticIds) {
    if (!given.hasNumber(id)) continue;
    int32_t ticked = given.number(id);
    controls().exchangeCheck(save, id, ticked);
    if (save) record().setNumber(id, ticked);
  }
  if (!save) updateControls();
  return true;
}

// This leaves 2047 characters for the classifiers and 15 for a limit edit.
int32_t ByStatTestDialog::textCapacity(int32_t id) const {
  // The record's field widths, each with room for its terminator.
  return id == ctl::kClassifiers ? 2048 : 16;
}

// The factories capture nothing and build a new dialog for each request, handing its ownership to
// the caller.
void installEqualityTestDialogs() {
  for (const char* name : {"STAT_BETWEENTEST", "STAT_ByGroupTest"}) {
    gui::registerRequestDialog(name, [](const ui::DialogRequest& request, QWidget* owner) {
      return std::make_unique<ByStatTestDialog>(request, owner);
    });
  }
  gui::registerRequestDialog("STAT_TestStatistics", [](const ui::DialogRequest& request, QWidget* owner) {
    return std::make_unique<HypothesisTestDialog>(request, owner);
  });
}

}  // namespace tamrix
