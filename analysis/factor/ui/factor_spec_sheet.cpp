/*
 * Lays out and runs the two windows in which a factor estimation is specified: an estimation page
 * with its own dialog class, and a data page handed to the covariance dialog code. The estimation
 * page reads the request into a transfer record of its own. A change of method, rule or initial
 * communalities saves the controls into that record, stores the choice, and then shows, hides and
 * enables controls from the record alone. The flag loading_ keeps the change handlers from saving
 * while code, not the user, is driving them.
 */
#include "analysis/factor/ui/factor_spec_sheet.h"

#include <span>

#include <QComboBox>
#include <QSignalBlocker>
#include <memory>
#include <string>

#include "analysis/covariance/covariance_dialogs.h"
#include "analysis/covariance/ui/covariance_dialog.h"
#include "analysis/factor/factor_specification.h"
#include "gui/dialogs/control_lookup.h"
#include "gui/dialogs/dialog_template.h"
#include "gui/dialogs/request_dialog.h"
#include "platform/ui/modal_dialog.h"
#include "platform/ui/qt/qt_text.h"
#include "runtime/text/vstring.h"

namespace tamrix {
namespace {

using gui::ControlKind;
using gui::ControlTemplate;
using gui::DialogTemplate;

// Edits that serve different choices share one rectangle: the four at (70, 68) belong to the
// factor count rules, the two at (70, 154) to the initial communalities. ruleChanged and
// priorChanged show at most one of each set, so another edit placed there needs its own condition
// in them. The placeholder texts of the two labels are overwritten through setLabel.
constexpr ControlTemplate kFactorSpecControls[] = {
    {-1, ControlKind::GroupBox, "Method", {7, 7, 150, 30}},
    {factspec::kMethod, ControlKind::ComboBox, "", {14, 18, 136, 80}},
    {-1, ControlKind::GroupBox, "Number of factors", {7, 40, 150, 80}},
    {factspec::kRule, ControlKind::ComboBox, "", {14, 52, 136, 100}},
    {factspec::kRuleLabel, ControlKind::Static, "<replace>", {14, 70, 50, 8}},
    {factspec::kEigenLimit, ControlKind::Edit, "", {70, 68, 80, 12}},
    {factspec::kVarianceLimit, ControlKind::Edit, "", {70, 68, 80, 12}, gui::kHidden},
    {factspec::kUserCount, ControlKind::Edit, "", {70, 68, 80, 12}, gui::kHidden},
    {factspec::kReplications, ControlKind::Edit, "", {70, 68, 80, 12}, gui::kHidden},
    {factspec::kQuantileLabel, ControlKind::Static, "&Quantile:", {14, 86, 50, 8}},
    {factspec::kQuantile, ControlKind::Edit, "", {70, 84, 80, 12}},
    {factspec::kUnreduced, ControlKind::CheckBox, "Use &unreduced matrix", {14, 102, 130, 10}},
    {-1, ControlKind::GroupBox, "Initial communalities", {7, 124, 150, 50}},
    {factspec::kPrior, ControlKind::ComboBox, "", {14, 136, 136, 80}},
    {factspec::kPriorLabel, ControlKind::Static, "<replace>", {14, 156, 50, 8}},
    {factspec::kPriorFraction, ControlKind::Edit, "", {70, 154, 80, 12}},
    {factspec::kPriorUnique, ControlKind::Edit, "", {70, 154, 80, 12}, gui::kHidden},
    {factspec::kOptionsGroup, ControlKind::GroupBox, "Options", {164, 7, 170, 112}},
    {factspec::kRescale, ControlKind::CheckBox, "&Scale estimates to match observed variances", {170, 18, 160, 10}},
    {factspec::kToleranceLabel, ControlKind::Static, "Con&vergence:", {170, 34, 60, 8}},
    {factspec::kTolerance, ControlKind::Edit, "", {236, 32, 90, 12}},
    {factspec::kMaxIterationsLabel, ControlKind::Static, "Ma&x Iterations:", {170, 50, 60, 8}},
    {factspec::kMaxIterations, ControlKind::Edit, "", {236, 48, 90, 12}},
    {factspec::kShowSettings, ControlKind::CheckBox, "&Display iteration settings", {170, 66, 150, 10}},
    {factspec::kHeywoodLabel, ControlKind::Static, "Heywood handling:", {170, 84, 62, 8}},
    {factspec::kHeywood, ControlKind::ComboBox, "", {236, 82, 90, 60}},
    {factspec::kGeneratorLabel, ControlKind::Static, "Random generator:", {164, 126, 66, 8}},
    {factspec::kGenerator, ControlKind::ComboBox, "", {236, 124, 90, 80}},
    {factspec::kSeedLabel, ControlKind::Static, "S&eed:", {164, 142, 30, 8}},
    {factspec::kSeed, ControlKind::Edit, "", {236, 140, 50, 12}},
    {factspec::kClear, ControlKind::Button, "Clear", {290, 140, 36, 12}},
    {1, ControlKind::DefaultButton, "OK", {110, 180, 50, 14}},
    {2, ControlKind::Button, "Cancel", {180, 180, 50, 14}},
};

namespace cv = covardlg;

// The data page: the variables and sample, or a user matrix, with the
// covariance options; its rules are the covariance page's.
constexpr ControlTemplate kDataControls[] = {
    {-1, ControlKind::Static, "Type:", {7, 9, 40, 8}},
    {cv::kType, ControlKind::ComboBox, "", {50, 7, 110, 60}},
    {-1, ControlKind::Static, "Method:", {170, 9, 30, 8}},
    {cv::kMethod, ControlKind::ComboBox, "", {202, 7, 130, 80}},
    {6728, ControlKind::Static, "&Variables:", {7, 27, 60, 8}},
    {cv::kStatistics, ControlKind::Edit, "", {7, 37, 325, 12}},
    {cv::kSampleLabel, ControlKind::Static, "S&ample:", {7, 55, 40, 8}},
    {cv::kSample, ControlKind::Edit, "", {50, 53, 282, 12}},
    {cv::kBalanced, ControlKind::CheckBox, "&Balanced sample (listwise deletion)", {50, 69, 200, 10}},
    {cv::kConditionLabel, ControlKind::Static, "Series or groups for conditionin&g (optional):", {7, 85, 200, 8}},
    {cv::kCondition, ControlKind::Edit, "", {7, 95, 325, 12}},
    {-1, ControlKind::Static, "Weighting:", {7, 115, 40, 8}},
    {cv::kWeighting, ControlKind::ComboBox, "", {50, 113, 110, 80}},
    {cv::kWeightLabel, ControlKind::Static, "&Weight series:", {170, 115, 52, 8}},
    {cv::kWeight, ControlKind::Edit, "", {224, 113, 108, 12}},
    {cv::kDfCorrect, ControlKind::CheckBox, "&d.f. corrected covariances", {7, 133, 150, 10}},
    {6733, ControlKind::Static, "&Matrix name:", {7, 29, 60, 8}, gui::kHidden},
    {cv::kUserMatrix, ControlKind::Edit, "", {70, 27, 100, 12}, gui::kHidden},
    {6735, ControlKind::Static, "&Number of obs.:", {7, 45, 60, 8}, gui::kHidden},
    {cv::kObservations, ControlKind::Edit, "", {70, 43, 100, 12}, gui::kHidden},
    {6740, ControlKind::Static, "d.f. ad&justment:", {7, 61, 60, 8}, gui::kHidden},
    {cv::kUserDfAdjust, ControlKind::Edit, "", {70, 59, 100, 12}, gui::kHidden},
    {6736, ControlKind::Static, "&Column names (optional):", {7, 77, 100, 8}, gui::kHidden},
    {cv::kUserNames, ControlKind::Edit, "", {7, 87, 325, 12}, gui::kHidden},
    {1, ControlKind::DefaultButton, "OK", {110, 180, 50, 14}},
    {2, ControlKind::Button, "Cancel", {180, 180, 50, 14}},
};

// The name has to match the one passed to installCovarDataPageDialog below.
constexpr DialogTemplate kDataTemplate{"FACT_DATA", "Data", {340, 200}, "MS Shell Dlg", 8, kDataControls};
const gui::DialogTemplateRegistration kRegisteredData{kDataTemplate};

// The factor specification's covariance offers user matrices and the
// previous specification.
constexpr int32_t kFactorCovarianceMode = 3;

// The dialog class is registered under this same name in installFactorSpecSheet; a change to one
// needs the other.
constexpr DialogTemplate kFactorSpecTemplate{"FACT_SPEC", "Factor Specification", {340, 200}, "MS Shell Dlg",
                                             8,           kFactorSpecControls};
const gui::DialogTemplateRegistration kFactorSpecRegistered{kFactorSpecTemplate};

// The count is passed apart from the names because the method list offers only its first six.
// Signals are blocked since clear() and the first addItem(), which makes item 0 current, would
// otherwise report a change of selection.
template <typename Names>
void fill(const gui::ModalWindow& page, int32_t id, const Names& names, size_t count) {
  QComboBox* combo = gui::comboOf(page, id);
  if (combo == nullptr) return;
  const QSignalBlocker quiet(combo);
  combo->clear();
  for (size_t i = 0; i < count; ++i) combo->addItem(ui::qt::toQString(names[i]));
}

// An index outside the list clears the selection instead of picking a neighbour. With the six
// offered methods, a record holding method 6 leaves the box at -1, and methodChanged then keeps
// the record's method until the user picks one.
void select(const gui::ModalWindow& page, int32_t id, int32_t index) {
  QComboBox* combo = gui::comboOf(page, id);
  if (combo == nullptr) return;
  const QSignalBlocker quiet(combo);
  combo->setCurrentIndex(index >= 0 && index < combo->count() ? index : -1);
}

// Gives -1 both for a missing combo box and for one with nothing selected; the change handlers
// take either as "leave the record alone".
int32_t selection(const gui::ModalWindow& page, int32_t id) {
  QComboBox* combo = gui::comboOf(page, id);
  return combo != nullptr ? combo->currentIndex() : -1;
}

void showControl(const gui::ModalWindow& page, int32_t id, bool on) {
  if (QWidget* w = page.item(id)) w->setVisible(on);
}

void enableControl(const gui::ModalWindow& page, int32_t id, bool on) {
  if (QWidget* w = page.item(id)) w->setEnabled(on);
}

// Goes through the Qt property "text", so the widget's class need not be known here.
void setLabel(const gui::ModalWindow& page, int32_t id, const char* text) {
  if (QWidget* w = page.item(id)) w->setProperty("text", ui::qt::toQString(text));
}

// The seven estimation methods less principal components.
constexpr size_t kOfferedMethods = 6;

// The record is a specification of the dialog's own, read from the
// request; each change handler first saves every control into it, so typed
// texts survive a change of method, rule or initial communalities.
class FactorSpecDialog final : public gui::RequestDialog {
 public:
  // The transfer record starts from empty arguments and gets its real contents from the request at
  // once, because onInitialise selects and shows controls from it.
  FactorSpecDialog(const ui::DialogRequest& request, QWidget* owner)
      : RequestDialog(request, owner), transfer_("", std::span<const vstring>(), "") {
    readFactSpecDialogValues(transfer_, request.values);
  }

 protected:
  void onInitialise() override;
  bool exchangeData(bool save) override;
  void onCommand(int32_t id) override;

 private:
  void methodChanged();
  void ruleChanged();
  void priorChanged();

  FactAnalysisTransfer transfer_;
  // True while code loads controls or runs the change handlers just for their visibility; the
  // handlers save and take a new choice only when it is false.
  bool loading_ = false;
};

}  // namespace

// The lists are filled before anything is selected, since select() checks the index against the
// number of items, and the handlers are connected last.
void FactorSpecDialog::onInitialise() {
  fill(*this, factspec::kMethod, FactAnalysisTransfer::kMethodNames, kOfferedMethods);
  fill(*this, factspec::kRule, FactorCountRule::kNames, FactorCountRule::kNames.size());
  fill(*this, factspec::kPrior, FactAnalysisTransfer::kPriorNames, FactAnalysisTransfer::kPriorNames.size());
  fill(*this, factspec::kHeywood, FactAnalysisTransfer::kHeywoodNames,
       FactAnalysisTransfer::kHeywoodNames.size());
  // The five entries agree with the range check on the generator in exchangeData.
  fill(*this, factspec::kGenerator, RandomSeedOption::kNames, 5);
  select(*this, factspec::kMethod, transfer_.method);
  select(*this, factspec::kRule, transfer_.factorRule.rule);
  select(*this, factspec::kPrior, transfer_.priorKind);
  // The new index is ignored, as the handlers read the selection themselves. Passing the dialog as
  // the context object ends the connection when the dialog is destroyed.
  auto connect = [this](int32_t id, void (FactorSpecDialog::*handler)()) {
    if (QComboBox* combo = gui::comboOf(*this, id))
      QObject::connect(combo, &QComboBox::currentIndexChanged, this, [this, handler](int) {
        if (!loading_) (this->*handler)();
      });
  };
  connect(factspec::kMethod, &FactorSpecDialog::methodChanged);
  connect(factspec::kRule, &FactorSpecDialog::ruleChanged);
  connect(factspec::kPrior, &FactorSpecDialog::priorChanged);
  // The handlers' visibility without their saving: the controls are not
  // loaded yet.
  loading_ = true;
  methodChanged();
  ruleChanged();
  priorChanged();
  loading_ = false;
}

// Moves texts, check boxes and two of the lists in either direction. Method, rule and initial
// communalities are not exchanged here; their change handlers keep them in the record. The former
// loading_ is restored at the end, so a call made while it is already true does not switch saving
// back on.
bool FactorSpecDialog::exchangeData(bool save) {
  FactAnalysisTransfer& t = transfer_;
  FactorCountRule& rule = t.factorRule;
  const bool was = loading_;
  loading_ = true;
  forEachFactSpecText(t, [&](int32_t id, auto& field, int32_t limit) {
    controls().exchangeLimitedText(save, id, field, limit);
  });
  // The exchange works on an int32_t, so each flag passes through check as 0 or 1 and is turned
  // back into a bool.
  int32_t check = rule.useUnreducedMatrix ? 1 : 0;
  controls().exchangeCheck(save, factspec::kUnreduced, check);
  rule.useUnreducedMatrix = check != 0;
  check = t.rescale ? 1 : 0;
  controls().exchangeCheck(save, factspec::kRescale, check);
  t.rescale = check != 0;
  check = t.iteration.showSettings ? 1 : 0;
  controls().exchangeCheck(save, factspec::kShowSettings, check);
  t.iteration.showSettings = check != 0;
  int32_t index = t.heywoodHandling;
  controls().exchangeListIndex(save, factspec::kHeywood, index);
  // An index outside 0 to 3, such as -1 for no selection, leaves the stored handling unchanged;
  // the generator below is guarded in the same way.
  if (save && index >= 0 && index < 4) t.heywoodHandling = index;
  index = rule.random.generator;
  controls().exchangeListIndex(save, factspec::kGenerator, index);
  if (save && index >= 0 && index < 5) rule.random.generator = index;
  // Comes last so that the dialog's record receives the fields just saved.
  if (save) factSpecDialogValues(t, record());
  loading_ = was;
  return true;
}

// Clear is the one command handled here; OK and Cancel go to the base class. Saving first and
// loading afterwards keeps everything else the user has typed while the seed is emptied.
void FactorSpecDialog::onCommand(int32_t id) {
  if (id != factspec::kClear) {
    RequestDialog::onCommand(id);
    return;
  }
  (void)exchangeData(true);
  transfer_.factorRule.random.seedText = "";
  (void)exchangeData(false);
}

void FactorSpecDialog::methodChanged() {
  if (!loading_) {
    (void)exchangeData(true);
    const int32_t chosen = selection(*this, factspec::kMethod);
    if (chosen >= 0) (void)transfer_.setMethod(chosen);
  }
  // The layout follows the method in the record rather than the chosen index, so it is also right
  // when nothing was selected or no save took place.
  const int32_t m = transfer_.method;
  // Visible and enabled are decided apart. Method 3 with a parallel rule shows the iteration
  // controls but disables them; method 3 with another rule hides them; method 4 shows and enables
  // them.
  const bool iterative = m == 0 || m == 1 || m == 2 || m == 4;
  const bool parallel = transfer_.factorRule.isParallel();
  const bool shown = iterative || parallel;
  for (const int32_t id : {factspec::kShowSettings, factspec::kMaxIterationsLabel, factspec::kMaxIterations,
                           factspec::kToleranceLabel, factspec::kTolerance}) {
    showControl(*this, id, shown);
    enableControl(*this, id, iterative);
  }
  // Method 5 without a parallel rule keeps the group for the scaling box alone.
  showControl(*this, factspec::kOptionsGroup, shown || m == 5);
  showControl(*this, factspec::kRescale, shown || m == 5);
  // Method 4 shows the scaling box but does not let it be changed.
  enableControl(*this, factspec::kRescale, m == 0 || m == 1 || m == 2 || m == 5);
  for (const int32_t id : {factspec::kHeywoodLabel, factspec::kHeywood}) {
    showControl(*this, id, m == 4 || parallel);
    enableControl(*this, id, m == 4);
  }
  for (const int32_t id :
       {factspec::kPrior, factspec::kPriorLabel, factspec::kPriorFraction, factspec::kPriorUnique})
    enableControl(*this, id, m != 5);
}

void FactorSpecDialog::ruleChanged() {
  if (!loading_) {
    (void)exchangeData(true);
    const int32_t chosen = selection(*this, factspec::kRule);
    // Stored only within 0 to 8; otherwise the previous rule stays and the layout is drawn for it.
    if (chosen >= 0 && chosen < 9) transfer_.factorRule.rule = chosen;
  }
  const int32_t r = transfer_.factorRule.rule;
  // Both values count as parallel and show the replications and the random generator; only 6 adds
  // the quantile. This test has to agree with isParallel(), which methodChanged uses for the
  // Options group.
  const bool parallel = r == 5 || r == 6;
  showControl(*this, factspec::kRuleLabel, r == 1 || r == 2 || parallel || r == 8);
  showControl(*this, factspec::kEigenLimit, r == 1);
  showControl(*this, factspec::kVarianceLimit, r == 2);
  showControl(*this, factspec::kUserCount, r == 8);
  showControl(*this, factspec::kReplications, parallel);
  showControl(*this, factspec::kQuantileLabel, r == 6);
  showControl(*this, factspec::kQuantile, r == 6);
  for (const int32_t id : {factspec::kUnreduced, factspec::kGeneratorLabel, factspec::kGenerator,
                           factspec::kSeedLabel, factspec::kSeed, factspec::kClear})
    showControl(*this, id, parallel);
  // The Options group depends on the rule too, so the method's layout is redone. With loading_
  // set, methodChanged neither saves again nor sets the method again.
  const bool was = loading_;
  loading_ = true;
  methodChanged();
  loading_ = was;
  setLabel(*this, factspec::kRuleLabel,
           r == 1 || r == 2 ? "Cu&toff:"
           : parallel       ? "&Replications:"
           : r == 8         ? "&Number:"
                            : "");
}

// Only kinds 3 and 5 need a further entry, a fraction or a vector, and these share one place. For
// the other kinds the label and both edits are hidden, though their texts stay in the record.
void FactorSpecDialog::priorChanged() {
  if (!loading_) {
    (void)exchangeData(true);
    const int32_t chosen = selection(*this, factspec::kPrior);
    if (chosen >= 0 && chosen < 6) transfer_.priorKind = chosen;
  }
  const int32_t k = transfer_.priorKind;
  showControl(*this, factspec::kPriorLabel, k == 3 || k == 5);
  showControl(*this, factspec::kPriorFraction, k == 3);
  showControl(*this, factspec::kPriorUnique, k == 5);
  setLabel(*this, factspec::kPriorLabel, k == 3 ? "&Fraction:" : k == 5 ? "V&ector:" : "");
}

void installFactorSpecSheet() {
  (void)kFactorSpecRegistered;
  (void)kRegisteredData;
  installCovarDataPageDialog("FACT_DATA", kFactorCovarianceMode, "cov");
  // A new dialog is made for each request and its ownership passes to the caller.
  gui::registerRequestDialog("FACT_SPEC", [](const ui::DialogRequest& request, QWidget* owner) {
    return std::make_unique<FactorSpecDialog>(request, owner);
  });
}

}  // namespace tamrix
