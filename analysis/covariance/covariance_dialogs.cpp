/*
 * Keeps a covariance specification and the controls of its dialog or page in step. The helper and
 * dialog classes hold references to one window and one specification, so a field set by one is
 * seen by the other. In the analysis dialog and the data page, an event first saves the controls
 * into the specification, then a handler adjusts what depends on the changed control. Loading must
 * therefore precede the handlers, or unloaded controls would overwrite the specification. The
 * functions at the end carry the same fields through ui::DialogValues without a window.
 */
#include "analysis/covariance/covariance_dialogs.h"

#include <algorithm>
#include <array>
#include <utility>

#include "platform/ui/modal_dialog.h"
#include "runtime/text/text_helpers.h"
#include "stats/covariance/covar_spec.h"

namespace tamrix {
namespace {

namespace d = covardlg;

bool isKendall(int32_t method) { return method >= 3 && method <= 5; }

// The names a combo lists: a name left empty is not offered, so positions
// in the combo skip it.
template <size_t N>
std::vector<std::string> offered(const std::array<std::string, N>& names, size_t count = N) {
  std::vector<std::string> out;
  for (size_t i = 0; i < std::min(count, N); ++i)
    if (!names[i].empty()) out.push_back(names[i]);
  return out;
}

// Turns an index into a combo position by counting the offered names before it: with {"A", "",
// "B"}, index 2 becomes position 1. An index out of range or of an empty name gives -1, no
// selection.
template <size_t N>
int32_t positionOf(const std::array<std::string, N>& names, int32_t index) {
  if (index < 0 || static_cast<size_t>(index) >= N || names[static_cast<size_t>(index)].empty()) return -1;
  int32_t position = 0;
  for (int32_t i = 0; i < index; ++i) position += names[static_cast<size_t>(i)].empty() ? 0 : 1;
  return position;
}

// The inverse of positionOf. With {"A", "", "B"}, position 1 is counted down to 0 at "A", the
// empty name is skipped and 2 is returned. No selection, or a position past the last entry, gives
// -1, and the callers then keep the old value.
template <size_t N>
int32_t indexAt(const std::array<std::string, N>& names, int32_t position) {
  if (position < 0) return -1;
  for (size_t i = 0; i < N; ++i) {
    if (names[i].empty()) continue;
    if (position-- == 0) return static_cast<int32_t>(i);
  }
  return -1;
}

std::string trimmed(const std::string& text) { return trimmedText(text, BlankSet::kCSpace); }

}  // namespace

// The method combo must be filled and selected before methodChanged, which reads the selection
// back. That call is virtual, so a CovarDlgHelper runs its override here, before its type combo is
// filled.
void CovarBaseDlgHelper::fillControls() {
  window_.fillCombo(d::kMethod, offered(base_.methodNames));
  window_.selectCombo(d::kMethod, positionOf(base_.methodNames, base_.method));
  fillWeighting();
  methodChanged();
  weightingChanged();
}

// With nothing selected the old method stays. The weightings are refilled because the rank methods
// offer a shorter list.
void CovarBaseDlgHelper::methodChanged() {
  const int32_t chosen = indexAt(base_.methodNames, window_.comboSelection(d::kMethod));
  if (chosen >= 0) base_.method = chosen;
  window_.enable(d::kDfCorrect, !isKendall(base_.method));
  fillWeighting();
}

void CovarBaseDlgHelper::fillWeighting() {
  // Rank methods take frequency weights only.
  const bool ranks = base_.method >= 2 && base_.method <= 5;
  // The reset comes before the combo is filled so that the selection lies within the shorter list.
  // Going from method 0 with weighting 3 to method 2 sets the weighting to 0.
  if (ranks && base_.weightMethod != 0 && base_.weightMethod != 1) base_.weightMethod = 0;
  window_.fillCombo(d::kWeighting, offered(base_.weightMethodNames, ranks ? 2 : 6));
  // The weighting number serves as the combo position without positionOf, and weightingChanged
  // reads it back the same way. This needs weighting names without gaps.
  window_.selectCombo(d::kWeighting, base_.weightMethod);
  // A weighting reset to "None" here leaves no weight to type.
  window_.enable(d::kWeightLabel, base_.weightMethod != 0);
  window_.enable(d::kWeight, base_.weightMethod != 0);
}

void CovarBaseDlgHelper::weightingChanged() {
  const int32_t chosen = window_.comboSelection(d::kWeighting);
  if (chosen >= 0 && chosen < 6) base_.weightMethod = chosen;
  window_.enable(d::kWeightLabel, base_.weightMethod != 0);
  window_.enable(d::kWeight, base_.weightMethod != 0);
}

// Texts are kept as typed; sample, condList and statList are derived from them on saving, so
// changing a text alone does not update these.
void CovarBaseDlgHelper::exchange(bool save) {
  window_.exchangeText(save, d::kSample, base_.sampleText, 4095);
  if (save) base_.sample = base_.sampleText;
  window_.exchangeText(save, d::kCondition, base_.condText, 4095);
  if (save) base_.condList = trimmed(base_.condText);
  window_.exchangeText(save, d::kWeight, base_.weightText, 1023);
  window_.exchangeCheck(save, d::kBalanced, base_.balanced);
  // A partial analysis needs one sample for every pair.
  if (save && !base_.condList.empty()) base_.balanced = true;
  window_.exchangeCheck(save, d::kDfCorrect, base_.dfCorrect);
  // Without this test a window lacking the statistics field would still replace statList by
  // whatever statText holds.
  if (window_.has(d::kStatistics)) {
    window_.exchangeText(save, d::kStatistics, base_.statText, 8191);
    if (save) base_.statList = trimmed(base_.statText);
  }
}

CovarDlgHelper::CovarDlgHelper(CovarDialogControls& window, CovarSpecTran& spec)
    : CovarBaseDlgHelper(window, spec), spec_(spec) {}

void CovarDlgHelper::fillControls() {
  CovarBaseDlgHelper::fillControls();
  window_.fillCombo(d::kType, offered(spec_.typeNames));
  window_.selectCombo(d::kType, positionOf(spec_.typeNames, spec_.type));
  typeChanged();
}

void CovarDlgHelper::methodChanged() {
  CovarBaseDlgHelper::methodChanged();
  window_.enable(d::kType, !isKendall(spec_.method));
}

void CovarDlgHelper::exchange(bool save) {
  CovarBaseDlgHelper::exchange(save);
  window_.exchangeText(save, d::kUserMatrix, spec_.userMatrix, 24);
  window_.exchangeText(save, d::kObservations, spec_.userObs, 24);
  window_.exchangeNumberText(save, d::kUserDfAdjust, spec_.userDfAdjust, 255);
  if (window_.has(d::kUserNames)) {
    window_.exchangeText(save, d::kUserNames, spec_.userNamesText, 4095);
    if (save) spec_.userNames = trimmed(spec_.userNamesText);
  }
}

// Type 2 is the user-specified matrix: its controls are shown and those for computing from data
// are hidden; the other types do the reverse.
void CovarDlgHelper::typeChanged() {
  const int32_t chosen = indexAt(spec_.typeNames, window_.comboSelection(d::kType));
  if (chosen >= 0) spec_.type = chosen;
  const bool user = spec_.type == 2;
  for (const int32_t id : d::kUserMatrixGroup) window_.show(id, user);
  for (const int32_t id : d::kDataGroup) window_.show(id, !user);
}

CovarMultiSpecDialog::CovarMultiSpecDialog(CovarDialogControls& window, CovarMultiSpecTran& spec)
    : window_(window), spec_(spec), helper_(window, spec) {
  if (spec_.statCount() == 0) spec_.wantCov = true;
}

// Layout 3 is the sheet, which shows a single statistic, so one statistic gives 4 layouts and two
// give 3.
int32_t CovarMultiSpecDialog::layoutEntries() const { return spec_.statCount() < 2 ? 4 : 3; }

void CovarMultiSpecDialog::fillLayout() {
  window_.fillCombo(d::kLayout, offered(spec_.layoutNames, static_cast<size_t>(layoutEntries())));
  window_.selectCombo(d::kLayout, spec_.layout);
}

void CovarMultiSpecDialog::initialise() {
  // Comes first because the handlers below begin by saving the controls into the specification.
  exchange(false);
  helper_.fillControls();
  window_.fillCombo(d::kAdjustment, offered(spec_.adjustmentNames));
  window_.selectCombo(d::kAdjustment, spec_.adjustment);
  // Filled before the handlers run, since updateStatCount takes a differing entry count for a
  // change in the statistics. An empty combo would make it move a one-statistic specification to
  // layout 3, whatever layout it asked for.
  fillLayout();
  selectionChanged(d::kMethod);
  selectionChanged(d::kWeighting);
  selectionChanged(d::kAdjustment);
  clicked(d::kProbability);
  clicked(d::kCovariance);
}

void CovarMultiSpecDialog::exchange(bool save) {
  helper_.exchange(save);
  if (save) {
    const int32_t chosen = window_.comboSelection(d::kLayout);
    if (chosen >= 0) spec_.layout = chosen;
  } else {
    window_.selectCombo(d::kLayout, spec_.layout);
  }
  window_.exchangeCheck(save, d::kSscp, spec_.wantSscp);
  window_.exchangeCheck(save, d::kCovariance, spec_.wantCov);
  window_.exchangeCheck(save, d::kCorrelation, spec_.wantCorr);
  window_.exchangeCheck(save, d::kStatistic, spec_.wantStat);
  window_.exchangeCheck(save, d::kConcDisc, spec_.wantConcDisc);
  window_.exchangeCheck(save, d::kProbability, spec_.wantProb);
  window_.exchangeCheck(save, d::kCases, spec_.wantCases);
  window_.exchangeCheck(save, d::kObservations, spec_.wantObs);
  window_.exchangeCheck(save, d::kWeights, spec_.wantWeights);
  // Leaves room for 18 characters; with the longest suffix of five letters a saved name then has
  // 23, below the 24 at which saveCovarResults cuts it.
  window_.exchangeText(save, d::kOutBase, spec_.outBase, 19);
}

void CovarMultiSpecDialog::selectionChanged(int32_t id) {
  // Saves first so that the handler decides on what the controls show now.
  exchange(true);
  switch (id) {
    case d::kMethod: methodSelected(); break;
    case d::kWeighting: weightingSelected(); break;
    case d::kAdjustment: adjustmentSelected(); break;
    default: break;
  }
}

void CovarMultiSpecDialog::clicked(int32_t id) {
  exchange(true);
  switch (id) {
    case d::kCovariance: covarianceClicked(); break;
    case d::kProbability: probabilityClicked(); break;
    case d::kSscp:
    case d::kCorrelation:
    case d::kStatistic:
    case d::kConcDisc:
    case d::kCases:
    case d::kObservations:
    case d::kWeights: updateStatCount(); break;
    default: break;
  }
}

// helper_.methodChanged settles spec_.method before it is read here. The flags are then rewritten
// from that one method, and readCovarMultiDialogValues has to apply the same mapping.
void CovarMultiSpecDialog::methodSelected() {
  helper_.methodChanged();
  const int32_t m = spec_.method;
  spec_.sawOrdinary = m == 0 || m == 1;
  spec_.sawRank = m == 2;
  spec_.sawKendall = m == 3;
  spec_.sawUncentered = false;
  const bool kendall = m == 3;
  // The same check boxes serve both families of statistics: for method 3, wantCov stands for tau-b
  // and wantCorr for tau-a.
  window_.setCaption(d::kCovariance, kendall ? "Kendall's tau-&b" : "Co&variance");
  window_.setCaption(d::kCorrelation, kendall ? "Kendall's tau-&a" : "Co&rrelation");
  window_.setCaption(d::kStatistic, kendall ? "Kendall's &Score S" : "&t-statistic");
  window_.setCaption(d::kProbability, kendall ? "&Probability | S | = 0" : "&Probability | t | = 0");
  window_.show(d::kSscp, m <= 2);
  window_.show(d::kConcDisc, kendall);
  // The method decides whether SSCP or D and C count, so the layouts
  // offered follow it.
  updateStatCount();
}

void CovarMultiSpecDialog::weightingSelected() {
  helper_.weightingChanged();
  window_.enable(d::kWeight, spec_.weightMethod != 0);
  window_.enable(d::kWeightLabel, spec_.weightMethod != 0);
}

void CovarMultiSpecDialog::adjustmentSelected() {
  const int32_t chosen = window_.comboSelection(d::kAdjustment);
  if (chosen >= 0 && chosen < 3) spec_.adjustment = chosen;
}

// clicked has already stored the check box, so dfCorrectionApplies judges the new state.
void CovarMultiSpecDialog::covarianceClicked() {
  window_.enable(d::kDfCorrect, spec_.dfCorrectionApplies());
  updateStatCount();
}

void CovarMultiSpecDialog::probabilityClicked() {
  window_.enable(d::kAdjustmentLabel, spec_.wantProb);
  window_.enable(d::kAdjustment, spec_.wantProb);
  updateStatCount();
}

// Leaves the combo alone while the entry count is unchanged, so the user's choice stays. With one
// statistic and layout 3, checking a second cuts the entries from 4 to 3 and the layout falls back
// to 0. Unchecking it brings back 4 entries and selects layout 3 again.
void CovarMultiSpecDialog::updateStatCount() {
  const int32_t entries = layoutEntries();
  const bool differs = window_.comboCount(d::kLayout) != entries;
  bool refill = differs;
  if (entries == 4 && differs) spec_.layout = 3;
  if (spec_.layout >= entries) {
    spec_.layout = 0;
    refill = true;
  }
  if (refill) fillLayout();
}

// fillControls already runs the helper's own handlers; the page's virtual ones follow so that
// overrides in derived pages take part.
void CovarCompPage::onSetActive() {
  helper_.fillControls();
  typeSelected();
  methodSelected();
  weightingSelected();
}

void CovarCompPage::methodSelected() {
  exchange(true);
  helper_.methodChanged();
}

void CovarCompPage::weightingSelected() {
  exchange(true);
  helper_.weightingChanged();
}

void CovarCompPage::typeSelected() {
  exchange(true);
  helper_.typeChanged();
}

namespace {

void writeBaseValues(const CovarBaseSpecTran& spec, ui::DialogValues& values) {
  values.setNumber(d::kMethod, spec.method);
  values.setNumber(d::kWeighting, spec.weightMethod);
  values.setNumber(d::kBalanced, spec.balanced ? 1 : 0);
  values.setNumber(d::kDfCorrect, spec.dfCorrect ? 1 : 0);
  values.setText(d::kSample, spec.sampleText);
  values.setText(d::kCondition, spec.condText);
  values.setText(d::kWeight, spec.weightText);
  values.setText(d::kStatistics, spec.statText);
}

// Takes a number just when it is present and in 0 to count - 1: with count 3, a value of 2 is
// stored and 3 leaves the field as it was.
void readNumber(const ui::DialogValues& values, int32_t id, int32_t& field, int32_t count) {
  const int32_t v = values.number(id, -1);
  if (values.hasNumber(id) && v >= 0 && v < count) field = v;
}

void readCheck(const ui::DialogValues& values, int32_t id, bool& field) {
  if (values.hasNumber(id)) field = values.number(id) != 0;
}

// A text field or a number text, which the assignment sets anew.
template <typename Field>
void readText(const ui::DialogValues& values, int32_t id, Field& field) {
  if (values.hasText(id)) field = values.text(id);
}

// The statistic check boxes of the multiple-statistics dialog with the
// flags they stand for, in one list for writing and reading.
template <class Spec, class Visit>
void forEachStatisticCheck(Spec& spec, Visit&& visit) {
  // The specification may be const for writing, where the visitor gets flag values, or mutable for
  // reading, where it sets the flags by reference. A new check box belongs here and in
  // CovarMultiSpecDialog::exchange.
  visit(d::kSscp, spec.wantSscp);
  visit(d::kCovariance, spec.wantCov);
  visit(d::kCorrelation, spec.wantCorr);
  visit(d::kStatistic, spec.wantStat);
  visit(d::kConcDisc, spec.wantConcDisc);
  visit(d::kProbability, spec.wantProb);
  visit(d::kCases, spec.wantCases);
  visit(d::kObservations, spec.wantObs);
  visit(d::kWeights, spec.wantWeights);
}

void readBaseValues(CovarBaseSpecTran& spec, const ui::DialogValues& values) {
  // Read into a copy first, because a method in range can still have an empty name and so not be
  // offered. spec.method must be a valid index on entry, as it is used when the answer holds no
  // method.
  int32_t method = spec.method;
  readNumber(values, d::kMethod, method, 7);
  if (!spec.methodNames[static_cast<size_t>(method)].empty()) spec.method = method;
  readNumber(values, d::kWeighting, spec.weightMethod, 6);
  readCheck(values, d::kBalanced, spec.balanced);
  readCheck(values, d::kDfCorrect, spec.dfCorrect);
  readText(values, d::kSample, spec.sampleText);
  readText(values, d::kCondition, spec.condText);
  readText(values, d::kWeight, spec.weightText);
  readText(values, d::kStatistics, spec.statText);
  // The derived fields are rebuilt as exchange does on saving, including the rule that a condition
  // forces a balanced sample.
  spec.sample = spec.sampleText;
  spec.condList = trimmed(spec.condText);
  spec.statList = trimmed(spec.statText);
  if (!spec.condList.empty()) spec.balanced = true;
}

}  // namespace

void writeCovarMultiDialogValues(const CovarMultiSpecTran& spec, ui::DialogValues& values) {
  writeBaseValues(spec, values);
  values.setNumber(d::kAdjustment, spec.adjustment);
  values.setNumber(d::kLayout, spec.layout);
  forEachStatisticCheck(spec, [&](int32_t id, bool on) { values.setNumber(id, on ? 1 : 0); });
  values.setText(d::kOutBase, spec.outBase);
}

void readCovarMultiDialogValues(CovarMultiSpecTran& spec, const ui::DialogValues& values) {
  readBaseValues(spec, values);
  readNumber(values, d::kAdjustment, spec.adjustment, 3);
  readNumber(values, d::kLayout, spec.layout, 4);
  forEachStatisticCheck(spec, [&](int32_t id, bool& on) { readCheck(values, id, on); });
  readText(values, d::kOutBase, spec.outBase);
  // The dialog names one method, whose keywords the statistics then are.
  const int32_t m = spec.method;
  spec.sawOrdinary = m == 0 || m == 1;
  spec.sawRank = m == 2;
  spec.sawKendall = m == 3;
  spec.sawUncentered = false;
}

void writeCovarSpecDialogValues(const CovarSpecTran& spec, ui::DialogValues& values) {
  writeBaseValues(spec, values);
  values.setNumber(d::kType, spec.type);
  values.setText(d::kUserMatrix, spec.userMatrix);
  values.setText(d::kObservations, spec.userObs);
  values.setText(d::kUserDfAdjust, std::string(spec.userDfAdjust.view()));
  values.setText(d::kUserNames, spec.userNamesText);
}

void readCovarSpecDialogValues(CovarSpecTran& spec, const ui::DialogValues& values) {
  readBaseValues(spec, values);
  int32_t type = spec.type;
  readNumber(values, d::kType, type, 3);
  // As with the method, a type whose name is empty is refused and the old one kept.
  if (!spec.typeNames[static_cast<size_t>(type)].empty()) spec.type = type;
  readText(values, d::kUserMatrix, spec.userMatrix);
  readText(values, d::kObservations, spec.userObs);
  readText(values, d::kUserDfAdjust, spec.userDfAdjust);
  readText(values, d::kUserNames, spec.userNamesText);
  spec.userNames = trimmed(spec.userNamesText);
}

}  // namespace tamrix
