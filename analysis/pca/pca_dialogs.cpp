/*
 * Runs the principal components dialogs on the controls of a window: it moves settings between the
 * specification and the controls, fills the combos and decides which controls show. In the
 * exchange methods, save true reads the window into the specification and save false writes the
 * specification out. The show methods look at the specification and not at the window, so a change
 * of selection has to be exchanged before visibility is updated. The last part turns the same
 * settings into dialog values and back, and keeps the pointer to the installed sheet runner.
 */
#include "analysis/pca/pca_dialogs.h"

#include <array>
#include <string>
#include <vector>

#include "analysis/covariance/covariance_dialogs.h"
#include "platform/ui/modal_dialog.h"
#include "runtime/text/text_helpers.h"
#include "stats/pca/component_plot.h"
#include "stats/pca/prcomp_tran.h"

namespace tamrix {
namespace {

namespace d = prcompdlg;

// The position in this list is the display code tested below: 0 table, 1 eigenvalue plots, 2
// loadings, 3 scores, 4 biplot. A shorter choice list is cut from the end, so reordering would
// change both meaning and availability.
const std::array<const char*, 5> kDisplayCaptions{"Table", "Eigenvalues plots", "Variable loadings plots",
                                                  "Component scores plots", "Biplots (scores & loadings)"};
// Parallel to kDisplayCaptions and indexed by the same display code.
const std::array<const char*, 5> kDisplayDescriptions{
    "Table summary of eigenvalues and eigenvectors (component loadings).",
    "Graphs of eigenvalues - scree, differences, and cumulative proportions.",
    "Pairwise graphs of component loadings.", "Scatterplots of observation scores.",
    "Scatterplots of observation scores with loadings axes."};
// The position is the scaling mode. Mode 3 is the one that uses the weight typed by the user, and
// mode 0 has no sample-size choice.
const std::array<const char*, 4> kScalingCaptions{"Normalize loadings", "Normalize scores", "Symmetric weights",
                                                  "User loading weight"};
// The position is the label mode; the outlier probability applies to mode 0.
const std::array<const char*, 3> kLabelCaptions{"Label outliers", "Label all obs.", "Symbols only"};
const std::array<const char*, 2> kAxisCaptions{"Automatic", "User-specified"};
// The graph module's names of its multiple-graph layouts.
const std::array<const char*, 3> kMultipleGraphNames{"Multiple graphs - First vs. All", "Multiple graphs - XY pairs",
                                                     "Lower triangular matrix"};

// Copies the leading count captions, clamped to the array's size: a count of 3 from the five
// displays gives the first three, and a count of 9 gives five.
template <size_t N>
std::vector<std::string> texts(const std::array<const char*, N>& names, size_t count = N) {
  return std::vector<std::string>(names.begin(), names.begin() + static_cast<std::ptrdiff_t>(std::min(count, N)));
}

// A multiple-graph caption: the text after "- " of the module's name.
std::string afterDash(const std::string& name) {
  // "Multiple graphs - XY pairs" becomes "XY pairs", while "Lower triangular matrix" has no dash
  // and is kept whole.
  const size_t at = name.find("- ");
  return at == std::string::npos ? name : trimmedText(name.substr(at + 2), BlankSet::kCSpace);
}

// Moves a combo's selection to or from an index field. When saving, a selection below zero or at
// count and above leaves the field as it was, so the field can't pick up an index that its
// captions lack.
void exchangeIndex(CovarDialogControls& w, bool save, int32_t id, int32_t& field, int32_t count) {
  if (save) {
    const int32_t chosen = w.comboSelection(id);
    if (chosen >= 0 && chosen < count) field = chosen;
  } else {
    w.selectCombo(id, field);
  }
}

void showAll(CovarDialogControls& w, std::initializer_list<int32_t> ids, bool on) {
  for (const int32_t id : ids) w.show(id, on);
}

}  // namespace

// Kept apart from exchangeAll because the output page exchanges the scaling but none of the other
// plot options.
void ComponentPlotControls::exchangeScaling(bool save) {
  exchangeIndex(window_, save, d::kScaling, options_.scalingMode, 4);
  window_.exchangeNumberText(save, d::kUserWeight, options_.userWeightText, 256);
  window_.exchangeCheck(save, d::kAdjustSample, options_.adjustSampleSize);
}

void ComponentPlotControls::exchangeAll(bool save) {
  exchangeScaling(save);
  window_.exchangeText(save, d::kComponents, options_.componentList, 4096);
  window_.exchangeCheck(save, d::kCentre, options_.centre);
  exchangeIndex(window_, save, d::kMultiple, options_.multipleMode, 3);
  // Label and axis controls are optional in a window. Without them the options keep the values
  // they came with.
  if (window_.has(d::kLabels)) {
    exchangeIndex(window_, save, d::kLabels, options_.labelMode, 3);
    window_.exchangeNumberText(save, d::kOutlierProb, options_.outlierProbText, 256);
  }
  if (window_.has(d::kAxisScale)) {
    exchangeIndex(window_, save, d::kAxisScale, options_.axisScaleMode, 2);
    window_.exchangeNumberText(save, d::kAxisScaleText, options_.axisScaleText, 256);
  }
}

void ComponentPlotControls::fillScalingCombo() {
  if (!window_.has(d::kScaling)) return;
  window_.fillCombo(d::kScaling, texts(kScalingCaptions));
  window_.selectCombo(d::kScaling, options_.scalingMode);
}

// Each combo is selected again after it is filled, because an earlier exchange may have set the
// selection while the list had no entries.
void ComponentPlotControls::fillCombos() {
  fillScalingCombo();
  std::vector<std::string> multiple;
  for (const char* name : kMultipleGraphNames) multiple.push_back(afterDash(name));
  window_.fillCombo(d::kMultiple, multiple);
  window_.selectCombo(d::kMultiple, options_.multipleMode);
  if (window_.has(d::kLabels)) {
    window_.fillCombo(d::kLabels, texts(kLabelCaptions));
    window_.selectCombo(d::kLabels, options_.labelMode);
  }
  if (window_.has(d::kAxisScale)) {
    window_.fillCombo(d::kAxisScale, texts(kAxisCaptions));
    window_.selectCombo(d::kAxisScale, options_.axisScaleMode);
  }
}

// Mode 3 shows both the weight and the sample adjustment, modes 1 and 2 show the adjustment alone,
// and mode 0 hides both.
void ComponentPlotControls::showScalingControls() {
  window_.show(d::kUserWeight, options_.scalingMode == 3);
  window_.show(d::kAdjustSample, options_.scalingMode != 0);
}

void ComponentPlotControls::showOptionControls(int32_t display) {
  // Displays 0 and 1 have no scaling controls. Calling this for them would bring back controls
  // that showDisplayControls has just hidden.
  if (display != 0 && display != 1) showScalingControls();
  // The outlier test labels scores only: loadings plots never show its
  // probability.
  const bool scores = display == 3 || display == 4;
  window_.show(d::kOutlierLabel, scores && options_.labelMode == 0);
  window_.show(d::kOutlierProb, scores && options_.labelMode == 0);
  // The sign in front of the axis text follows the mode: "=" for a user-specified scale and "x"
  // for the automatic one.
  if (display == 4) window_.setCaption(d::kAxisSign, options_.axisScaleMode == 1 ? "=" : "x");
}

// Works from coarse to fine: whole groups are switched by display first, then showOptionControls
// hides those that the current scaling or label mode does not use. The reverse order would show
// them again.
void ComponentPlotControls::showDisplayControls(int32_t display) {
  const bool plots = display >= 2 && display <= 4;
  showAll(window_,
          {d::kGraphGroup, d::kComponentsGroup, d::kComponentsLabel, d::kComponents, d::kMultipleLabel, d::kMultiple,
           d::kCentre, d::kScaling, d::kUserWeight, d::kScalingLabel, d::kAdjustSample},
          plots);
  showAll(window_, {d::kLabels, d::kLabelsLabel}, display == 3 || display == 4);
  showAll(window_, {d::kAxisScale, d::kAxisScaleText, d::kAxisLabel, d::kAxisSign}, display == 4);
  showOptionControls(display);
}

// The window, the specification and its plot options are held by reference, so they must outlive
// this object.
PrCompDisplayControls::PrCompDisplayControls(CovarDialogControls& window, PrCompTran& spec)
    : window_(window), spec_(spec), plot_(window, spec.plotOptions) {}

void PrCompDisplayControls::exchange(bool save) {
  exchangeIndex(window_, save, d::kDisplay, spec_.display, spec_.displayChoiceCount());
  window_.exchangeCheck(save, d::kScree, spec_.screeGraph);
  window_.exchangeCheck(save, d::kDifference, spec_.differenceGraph);
  window_.exchangeCheck(save, d::kCumulative, spec_.cumulativeGraph);
  window_.exchangeText(save, d::kEigenvalues, spec_.eigenvaluesName, 25);
  window_.exchangeText(save, d::kEigenvectors, spec_.eigenvectorsName, 25);
  window_.exchangeNumberText(save, d::kMaxComponents, spec_.maxComponentsText, 256);
  window_.exchangeNumberText(save, d::kMinEigenvalue, spec_.minEigenvalueText, 256);
  window_.exchangeNumberText(save, d::kTargetProportion, spec_.targetProportionText, 256);
  plot_.exchangeAll(save);
}

void PrCompDisplayControls::fillDisplayList() {
  const int32_t count = spec_.displayChoiceCount();
  window_.fillCombo(d::kDisplay, texts(kDisplayCaptions, static_cast<size_t>(count)));
  // A display past the end of the offered choices falls back to the table before it is selected;
  // with three choices, display 4 becomes 0.
  if (spec_.display >= count) spec_.display = 0;
  window_.selectCombo(d::kDisplay, spec_.display);
  plot_.fillCombos();
}

// The display code indexes the descriptions directly, so it must already lie in 0 to 4. The
// callers here exchange first, and fillDisplayList corrects a code that is too large.
void PrCompDisplayControls::displayChanged() {
  const int32_t display = spec_.display;
  window_.setCaption(d::kDescription, kDisplayDescriptions[static_cast<size_t>(display)]);
  window_.show(d::kDescription, display != 1);
  showAll(window_,
          {d::kSelectionGroup, 7015, d::kMaxComponents, d::kMinEigenvalue, d::kTargetProportion, 7012, 7013, 7014},
          display == 0 || display == 1);
  showAll(window_, {d::kScree, d::kDifference, d::kCumulative, d::kGraphsLabel}, display == 1);
  plot_.showDisplayControls(display);
}

// The order matters: filling the display list can reset the display, and displayChanged then lays
// out the window for the final value.
void EigenDecompDlg::initialise() {
  controls_.exchange(false);
  controls_.fillDisplayList();
  controls_.displayChanged();
}

// The whole window is saved for whichever control changed. A new display lays everything out
// again, whereas a new scaling, label or axis mode only needs its dependent controls updated.
void EigenDecompDlg::selectionChanged(int32_t id) {
  controls_.exchange(true);
  if (id == d::kDisplay) {
    controls_.displayChanged();
  } else if (id == d::kScaling || id == d::kLabels || id == d::kAxisScale) {
    controls_.plot().showOptionControls(spec_.display);
  }
}

PrCompOutputControls::PrCompOutputControls(CovarDialogControls& window, PrCompTran& spec)
    : window_(window), spec_(spec), plot_(window, spec.plotOptions) {}

// The combo needs its entries and selection before exchange(true) reads it back, and the
// visibility then follows the mode just read.
void PrCompOutputControls::initialise() {
  plot_.fillScalingCombo();
  exchange(true);
  plot_.showScalingControls();
}

void PrCompOutputControls::exchange(bool save) {
  plot_.exchangeScaling(save);
  window_.exchangeText(save, d::kEigenvalues, spec_.eigenvaluesName, 25);
  window_.exchangeText(save, d::kEigenvectors, spec_.eigenvectorsName, 25);
  window_.exchangeNumberText(save, d::kOutputNames, spec_.outputNames, 4096);
  // A window without a scores name control leaves scoresName untouched.
  if (window_.has(d::kScoresName)) window_.exchangeText(save, d::kScoresName, spec_.scoresName, 25);
  window_.exchangeText(save, d::kLoadingsName, spec_.loadingsName, 25);
}

void PrCompOutputControls::selectionChanged(int32_t id) {
  exchange(true);
  if (id == d::kScaling) plot_.showScalingControls();
}

PRCompCovPage::PRCompCovPage(CovarDialogControls& window, PrCompTran& spec) : CovarCompPage(window, spec), spec_(spec) {}

void PRCompCovPage::onSetActive() {
  // Kinds 2 and 3 are the matrix analyses. Their captions are set before the base page becomes
  // active.
  if (spec_.analysisKind == 2 || spec_.analysisKind == 3) {
    window_.setCaption(covardlg::kConditionLabel, "Vector or matrix for conditionin&g (optional):");
    window_.setCaption(covardlg::kWeightLabel, "&Weight vector:");
  }
  CovarCompPage::onSetActive();
}

void PRCompCovPage::methodSelected() {
  // The base rule runs first so that showSample has the last word on the sample controls.
  CovarCompPage::methodSelected();
  showSample();
}

void PRCompCovPage::typeSelected() {
  CovarCompPage::typeSelected();
  // The type's own rule shows the data controls, the sample among them,
  // which a matrix does not have.
  showSample();
}

void PRCompCovPage::showSample() {
  // A group analysis (kind 0 or 1) has a sample unless its type is 2, the user-specified matrix;
  // kinds 2 and 3 hide it for every type.
  const bool shown = (spec_.analysisKind == 0 || spec_.analysisKind == 1) && spec_.type != 2;
  window_.show(covardlg::kSampleLabel, shown);
  window_.show(covardlg::kSample, shown);
}

namespace {
// Null until a runner is installed; runPrincipalComponents tests for that and then skips the
// dialog.
PrCompSheetRunner theSheetRunner = nullptr;
}

// Returns the runner it replaces, so a caller can put it back later. Passing null uninstalls.
PrCompSheetRunner installPrCompSheetRunner(PrCompSheetRunner runner) {
  PrCompSheetRunner previous = theSheetRunner;
  theSheetRunner = runner;
  return previous;
}

PrCompSheetRunner prCompSheetRunner() { return theSheetRunner; }

// Check boxes travel as 0 or 1, and numeric fields as their text rather than their parsed value.
// The names for scores, loadings and output series are not part of these values.
void writePrCompDialogValues(const PrCompTran& spec, ui::DialogValues& values) {
  const ComponentPlotOptions& o = spec.plotOptions;
  values.setNumber(d::kDisplay, spec.display);
  values.setNumber(d::kScree, spec.screeGraph ? 1 : 0);
  values.setNumber(d::kDifference, spec.differenceGraph ? 1 : 0);
  values.setNumber(d::kCumulative, spec.cumulativeGraph ? 1 : 0);
  values.setText(d::kEigenvalues, spec.eigenvaluesName);
  values.setText(d::kEigenvectors, spec.eigenvectorsName);
  values.setText(d::kMaxComponents, std::string(spec.maxComponentsText.view()));
  values.setText(d::kMinEigenvalue, std::string(spec.minEigenvalueText.view()));
  values.setText(d::kTargetProportion, std::string(spec.targetProportionText.view()));
  values.setNumber(d::kScaling, o.scalingMode);
  values.setText(d::kUserWeight, std::string(o.userWeightText.view()));
  values.setNumber(d::kAdjustSample, o.adjustSampleSize ? 1 : 0);
  values.setText(d::kComponents, o.componentList);
  values.setNumber(d::kCentre, o.centre ? 1 : 0);
  values.setNumber(d::kMultiple, o.multipleMode);
  values.setNumber(d::kLabels, o.labelMode);
  values.setText(d::kOutlierProb, std::string(o.outlierProbText.view()));
  values.setNumber(d::kAxisScale, o.axisScaleMode);
  values.setText(d::kAxisScaleText, std::string(o.axisScaleText.view()));
}

// The counterpart of writePrCompDialogValues. A control missing from the answer leaves its field
// alone, so a partial answer changes only what it contains.
void readPrCompDialogValues(PrCompTran& spec, const ui::DialogValues& values) {
  ComponentPlotOptions& o = spec.plotOptions;
  // Accepts an index from 0 to count - 1: with four scaling modes, 3 is stored and 4 is ignored.
  auto number = [&](int32_t id, int32_t& field, int32_t count) {
    const int32_t v = values.number(id, -1);
    if (values.hasNumber(id) && v >= 0 && v < count) field = v;
  };
  auto check = [&](int32_t id, bool& field) {
    if (values.hasNumber(id)) field = values.number(id) != 0;
  };
  // A text field or a number text, which the assignment sets anew.
  auto text = [&](int32_t id, auto& field) {
    if (values.hasText(id)) field = values.text(id);
  };
  // The display is bounded by the choices this specification offers, not by the five captions.
  number(d::kDisplay, spec.display, spec.displayChoiceCount());
  check(d::kScree, spec.screeGraph);
  check(d::kDifference, spec.differenceGraph);
  check(d::kCumulative, spec.cumulativeGraph);
  text(d::kEigenvalues, spec.eigenvaluesName);
  text(d::kEigenvectors, spec.eigenvectorsName);
  text(d::kMaxComponents, spec.maxComponentsText);
  text(d::kMinEigenvalue, spec.minEigenvalueText);
  text(d::kTargetProportion, spec.targetProportionText);
  number(d::kScaling, o.scalingMode, 4);
  text(d::kUserWeight, o.userWeightText);
  check(d::kAdjustSample, o.adjustSampleSize);
  text(d::kComponents, o.componentList);
  check(d::kCentre, o.centre);
  number(d::kMultiple, o.multipleMode, 3);
  number(d::kLabels, o.labelMode, 3);
  text(d::kOutlierProb, o.outlierProbText);
  number(d::kAxisScale, o.axisScaleMode, 2);
  text(d::kAxisScaleText, o.axisScaleText);
}

}  // namespace tamrix
