/*
 * Moves a ScoreOptions record into and out of three dialogs and keeps their controls in step with
 * it. The run functions turn the record into dialog values, run a template and read the answer
 * back on confirmation. On the window side, scoreOptionsFromDialogValues rebuilds a record from
 * those values, and the dialog classes work on it through references to one window and one record.
 * Their exchange(false) fills controls and exchange(true) stores them. The change handlers begin
 * by storing, so the controls must be filled before a handler first runs.
 */
#include "analysis/factor/fact_score_dialogs.h"

#include <string>
#include <vector>

#include "analysis/covariance/covariance_dialogs.h"
#include "analysis/factor/score_options.h"
#include "analysis/pca/pca_dialogs.h"
#include "platform/ui/modal_dialog.h"
#include "stats/pca/component_plot.h"
#include "runtime/text/text_helpers.h"

namespace tamrix {
namespace {

namespace d = prcompdlg;

// The pairing captions: the graph module's multiple-graph names after "- ".
const std::vector<std::string> kPairings{"First vs. All", "XY pairs", "Lower triangular matrix"};
// The position in the list is the coefficientType value. FactScoreCoefControls::initialise offers
// the first coefficientTypeCount() names, so a type that is sometimes withheld has to stand at the
// end.
const std::vector<std::string> kTypeNames{"Exact coefficients", "Coarse coefficients", "Coarse loadings",
                                          "Coarse structure"};
// The position is the coarseMethod value, and exchange accepts 0 to 2 to match these three names.
const std::vector<std::string> kCoarseNames{"Unrestricted", "Unique - recode", "Unique - drop"};
// The position is the output value. The table and the spreadsheet come first because a record with
// fewer than two factors gets just the first two entries. outputChanged also relies on the line
// graph being 2.
const std::vector<std::string> kOutputNames{"Table summary", "Spreadsheet", "Line graph", "Scatterplot",
                                            "Biplot graph"};
// Kept in the order of kOutputNames, since outputChanged looks up the description by the output
// value.
const std::vector<std::string> kOutputDescriptions{
    "Table summary of scores and coefficents.", "Spreadsheet view of scores.", "Line graphs of observation scores.",
    "Scatterplots of observation scores.", "Scatterplots of observation scores with loadings axes."};

// Saving ignores a selection outside 0 to count - 1, so a combo box with nothing chosen, reported
// as a negative number, keeps the field's old value.
void exchangeIndex(CovarDialogControls& w, bool save, int32_t id, int32_t& field, int32_t count) {
  if (save) {
    const int32_t chosen = w.comboSelection(id);
    if (chosen >= 0 && chosen < count) field = chosen;
  } else {
    w.selectCombo(id, field);
  }
}

// The record holds flags as int32_t and the window exchanges a bool, so the value passes through a
// local. Saving leaves exactly 0 or 1 in the field.
void exchangeFlag(CovarDialogControls& w, bool save, int32_t id, int32_t& field) {
  bool on = field != 0;
  w.exchangeCheck(save, id, on);
  if (save) field = on ? 1 : 0;
}

}  // namespace

// One writer serves all three templates, so it sets values for controls that a given template may
// not have.
void writeScoreDialogValues(const ScoreOptions& o, ui::DialogValues& v) {
  const ComponentPlotOptions& g = o.graphOptions;
  v.setNumber(factscore::kFactorCount, o.factorCount);
  // Three yes-or-no facts packed into one number for the record's constructor to receive again. A
  // rotated solution with a choice of moments and no oblique rotation gives 1 + 4 = 5.
  v.setNumber(factscore::kFlags,
              (o.rotatedAvailable ? 1 : 0) | (o.obliqueRotation ? 2 : 0) | (o.momentsChoice ? 4 : 0));
  // The output goes under this hidden id in every case, including the save output, so that the
  // rebuilt record starts with the right kind.
  v.setNumber(factscore::kOutputKind, o.output);
  v.setNumber(factscore::kUnrotated, o.useUnrotated);
  v.setNumber(factscore::kType, o.coefficientType);
  v.setNumber(factscore::kMethod, o.coefMethod);
  v.setNumber(factscore::kCoarse, o.coarseMethod);
  v.setText(factscore::kCutoff, std::string(o.cutoffText.view()));
  v.setText(factscore::kCoefMatrix, o.coefMatrixName);
  v.setText(factscore::kObservables, o.observablesText);
  v.setNumber(factscore::kMoments, o.momentsSource);
  v.setNumber(factscore::kDfCorrected, o.dfCorrected);
  v.setText(factscore::kSample, o.sampleText);
  v.setText(factscore::kNames, o.factorListText);
  v.setText(factscore::kAppend, o.appendText);
  // The save output has no entry in the output list, so the visible control gets a value only for
  // the other outputs.
  if (o.output != kScoreSaveOutput) v.setNumber(factscore::kOutput, o.output);
  v.setText(d::kComponents, g.componentList);
  v.setNumber(d::kMultiple, g.multipleMode);
  v.setNumber(d::kCentre, g.centre ? 1 : 0);
  v.setNumber(d::kLabels, g.labelMode);
  v.setText(d::kOutlierProb, std::string(g.outlierProbText.view()));
  v.setNumber(d::kAxisScale, g.axisScaleMode);
  v.setText(d::kAxisScaleText, std::string(g.axisScaleText.view()));
}

// Takes a field only if the answer carries its id, which lets the three templates share this
// reader although their controls differ. The limits depend on facts the record already holds, such
// as rotatedAvailable, momentsChoice and factorCount, and these are not changed here.
void readScoreDialogValues(ScoreOptions& o, const ui::DialogValues& v) {
  ComponentPlotOptions& g = o.graphOptions;
  // A missing number, or one outside 0 to count - 1, leaves the field alone. With a count of 3, an
  // answer of 2 is stored and 3 is ignored.
  auto number = [&](int32_t id, int32_t& field, int32_t count) {
    const int32_t x = v.number(id, -1);
    if (v.hasNumber(id) && x >= 0 && x < count) field = x;
  };
  // Without a rotation there is nothing to choose between, so the answer is ignored and the record
  // keeps its setting.
  if (v.hasNumber(factscore::kUnrotated) && o.rotatedAvailable)
    o.useUnrotated = v.number(factscore::kUnrotated) != 0 ? 1 : 0;
  number(factscore::kType, o.coefficientType, o.coefficientTypeCount());
  number(factscore::kMethod, o.coefMethod, static_cast<int32_t>(ScoreOptions::kMethodKeywords.size()));
  number(factscore::kCoarse, o.coarseMethod, static_cast<int32_t>(ScoreOptions::kCoarseKeywords.size()));
  if (o.momentsChoice) number(factscore::kMoments, o.momentsSource, 2);
  if (v.hasNumber(factscore::kDfCorrected)) o.dfCorrected = v.number(factscore::kDfCorrected) != 0 ? 1 : 0;
  // Longer text is cut to the limit and not refused. A suffix of twelve characters keeps its first
  // nine.
  auto text = [&](int32_t id, std::string& field, size_t limit) {
    if (v.hasText(id)) field = v.text(id).substr(0, limit);
  };
  // The cutoff is not a std::string field, so the text helper above cannot bind to it and the same
  // steps are written out.
  if (v.hasText(factscore::kCutoff)) o.cutoffText = v.text(factscore::kCutoff).substr(0, 1023);
  text(factscore::kCoefMatrix, o.coefMatrixName, 24);
  text(factscore::kObservables, o.observablesText, 8191);
  text(factscore::kSample, o.sampleText, 8191);
  text(factscore::kNames, o.factorListText, 2047);
  text(factscore::kAppend, o.appendText, 9);
  // The bound matches the list that FactScoreDialog::initialise fills: 5 outputs with two or more
  // factors, otherwise 2. A save record is skipped so that its output kind cannot be replaced.
  if (o.output != kScoreSaveOutput) number(factscore::kOutput, o.output, o.factorCount >= 2 ? 5 : 2);
  if (v.hasText(d::kComponents)) g.componentList = v.text(d::kComponents);
  number(d::kMultiple, g.multipleMode, 3);
  if (v.hasNumber(d::kCentre)) g.centre = v.number(d::kCentre) != 0;
  number(d::kLabels, g.labelMode, 3);
  if (v.hasText(d::kOutlierProb)) g.outlierProbText = v.text(d::kOutlierProb);
  number(d::kAxisScale, g.axisScaleMode, 2);
  if (v.hasText(d::kAxisScaleText)) g.axisScaleText = v.text(d::kAxisScaleText);
}

// The constructor must come first, because it receives the factor count, the flags and the output
// kind on which the reader's checks depend. Absent hidden values count as 2 factors, no flags and
// output 3.
ScoreOptions scoreOptionsFromDialogValues(const ui::DialogValues& v) {
  ScoreOptions o(v.number(factscore::kFactorCount, 2), v.number(factscore::kFlags, 0), "", "", "@all", {},
                 v.number(factscore::kOutputKind, 3));
  readScoreDialogValues(o, v);
  return o;
}

// The pairing list is filled before exchange(false), which selects an entry in it.
void FactLoadingsDialog::initialise() {
  window_.fillCombo(d::kMultiple, kPairings);
  exchange(false);
  window_.show(factscore::kUnrotated, options_.rotatedAvailable);
}

// Works in both directions. The pairing is stored only if the selection is 0 to 2, the positions
// of kPairings.
void FactLoadingsDialog::exchange(bool save) {
  ComponentPlotOptions& g = options_.graphOptions;
  window_.exchangeText(save, d::kComponents, g.componentList, 4096);
  window_.exchangeCheck(save, d::kCentre, g.centre);
  if (save) {
    const int32_t chosen = window_.comboSelection(d::kMultiple);
    if (chosen >= 0 && chosen < 3) g.multipleMode = chosen;
  } else {
    window_.selectCombo(d::kMultiple, g.multipleMode);
  }
  bool unrotated = options_.useUnrotated != 0;
  window_.exchangeCheck(save, factscore::kUnrotated, unrotated);
  // The check box is exchanged even when it is hidden, so its state is stored only if the record
  // has a rotation.
  if (save && options_.rotatedAvailable) options_.useUnrotated = unrotated ? 1 : 0;
}

// Fills and selects the combo boxes but leaves text fields and check boxes alone, so the owner
// must call exchange(false) before any change handler. The moments appear either as a combo box or
// as the fixed control, depending on momentsChoice.
void FactScoreCoefControls::initialise() {
  window_.show(factscore::kMomentsLabel, options_.momentsChoice);
  window_.show(factscore::kMoments, options_.momentsChoice);
  window_.show(factscore::kMomentsFixed, !options_.momentsChoice);
  window_.fillCombo(
      factscore::kType,
      std::vector<std::string>(kTypeNames.begin(), kTypeNames.begin() + options_.coefficientTypeCount()));
  window_.fillCombo(factscore::kCoarse, kCoarseNames);
  std::vector<std::string> methods(ScoreOptions::kMethodNames.begin(), ScoreOptions::kMethodNames.end());
  window_.fillCombo(factscore::kMethod, methods);
  window_.fillCombo(factscore::kMoments, {"Estimation", "Observables"});
  window_.selectCombo(factscore::kType, options_.coefficientType);
  window_.selectCombo(factscore::kCoarse, options_.coarseMethod);
  window_.selectCombo(factscore::kMethod, options_.coefMethod);
  window_.selectCombo(factscore::kMoments, options_.momentsSource);
  // Moments source 1 is "Observables" in the list filled above, the one source for which the
  // degrees-of-freedom correction can be set. momentsChanged repeats this rule.
  window_.enable(factscore::kDfCorrected, options_.momentsSource == 1);
}

// The bounds must match the lists filled by initialise. The unrotated flag and the moments source
// are left out in both directions when the record offers no such choice.
void FactScoreCoefControls::exchange(bool save) {
  exchangeIndex(window_, save, factscore::kType, options_.coefficientType, options_.coefficientTypeCount());
  exchangeIndex(window_, save, factscore::kMethod, options_.coefMethod, 5);
  exchangeIndex(window_, save, factscore::kCoarse, options_.coarseMethod, 3);
  window_.exchangeNumberText(save, factscore::kCutoff, options_.cutoffText, 1024);
  if (options_.rotatedAvailable) exchangeFlag(window_, save, factscore::kUnrotated, options_.useUnrotated);
  window_.exchangeText(save, factscore::kCoefMatrix, options_.coefMatrixName, 25);
  window_.exchangeText(save, factscore::kObservables, options_.observablesText, 8192);
  if (options_.momentsChoice) exchangeIndex(window_, save, factscore::kMoments, options_.momentsSource, 2);
  exchangeFlag(window_, save, factscore::kDfCorrected, options_.dfCorrected);
  window_.exchangeText(save, factscore::kSample, options_.sampleText, 8192);
  // The score and save dialogs share this code, so the names and the suffix are exchanged only in
  // a window that has those controls.
  if (window_.has(factscore::kNames))
    window_.exchangeText(save, factscore::kNames, options_.factorListText, 2048);
  if (window_.has(factscore::kAppend))
    window_.exchangeText(save, factscore::kAppend, options_.appendText, 10);
}

// Stores all coefficient controls before showing or hiding any, so the rules below see the new
// type and typed text is kept.
void FactScoreCoefControls::typeChanged() {
  exchange(true);
  const int32_t type = options_.coefficientType;
  const bool coarse = type != 0;
  for (const int32_t id :
       {factscore::kCoarse, factscore::kCoarseLabel, factscore::kCutoff, factscore::kCutoffLabel})
    window_.show(id, coarse);
  // The method matters to types 0 and 1, the exact and coarse coefficients. For coarse loadings
  // and coarse structure, 2 and 3, it is disabled but stays visible.
  window_.enable(factscore::kMethod, type <= 1);
  window_.enable(factscore::kMethodLabel, type <= 1);
  // Coarse structure, type 3, has no unrotated choice, even when a rotation exists.
  window_.show(factscore::kUnrotated, options_.rotatedAvailable && type != 3);
}

// Stores the controls first so that the test below uses the source just picked.
void FactScoreCoefControls::momentsChanged() {
  exchange(true);
  window_.enable(factscore::kDfCorrected, options_.momentsSource == 1);
}

// The coefficient controls get the same window and record by reference, so what they store is at
// once visible to this dialog. Both must outlive it.
FactScoreDialog::FactScoreDialog(CovarDialogControls& window, ScoreOptions& options)
    : window_(window), options_(options), coefficients_(window, options) {}

// The order matters: lists are filled, exchange(false) then puts the record into all controls, and
// only then do the handlers run. Because both handlers start by storing, an earlier call would
// overwrite the record from controls not yet filled.
void FactScoreDialog::initialise() {
  const size_t outputs = options_.factorCount >= 2 ? kOutputNames.size() : 2;
  window_.fillCombo(factscore::kOutput,
                    std::vector<std::string>(kOutputNames.begin(), kOutputNames.begin() + outputs));
  window_.selectCombo(factscore::kOutput, options_.output);
  coefficients_.initialise();
  ComponentPlotControls plot(window_, options_.graphOptions);
  plot.fillCombos();
  exchange(false);
  coefficients_.typeChanged();
  outputChanged();
}

// The plot controls are a temporary over the same window and graph options, made anew for each
// call, so nothing may be kept in them between calls.
void FactScoreDialog::exchange(bool save) {
  exchangeIndex(window_, save, factscore::kOutput, options_.output, options_.factorCount >= 2 ? 5 : 2);
  coefficients_.exchange(save);
  ComponentPlotControls(window_, options_.graphOptions).exchangeAll(save);
}

// Stores the whole dialog first, then sets the description, the visible graph controls and the
// list caption from the stored output.
void FactScoreDialog::outputChanged() {
  exchange(true);
  const int32_t output = options_.output;
  if (output >= 0 && static_cast<size_t>(output) < kOutputDescriptions.size())
    window_.setCaption(factscore::kDescription, kOutputDescriptions[static_cast<size_t>(output)]);
  // Outputs that are not graphs are passed as 0. This call goes before the hiding below, so that
  // the factor rules have the last word on visibility.
  ComponentPlotControls(window_, options_.graphOptions).showDisplayControls(options_.isGraphOutput() ? output : 0);
  // The scaling of principal components has no place in factor graphs.
  for (const int32_t id : {d::kScaling, d::kScalingLabel, d::kUserWeight, d::kAdjustSample}) window_.show(id, false);
  window_.setCaption(d::kComponentsLabel, std::string("&Enter list and/or vector of ") +
                                              (output == 2 ? "one" : "two") + " or more factor indices:");
  // A line graph takes one or more factors and has no pairing, so the pairing list, its label and
  // the centring box are hidden, to agree with the "one" in the caption.
  if (output == 2)
    for (const int32_t id : {d::kMultipleLabel, d::kMultiple, d::kCentre}) window_.show(id, false);
}

// The label mode and axis scale also go through outputChanged, because the visible graph controls
// have to be worked out again after them. Other ids need no action.
void FactScoreDialog::selectionChanged(int32_t id) {
  if (id == factscore::kType) coefficients_.typeChanged();
  if (id == factscore::kMoments) coefficients_.momentsChanged();
  if (id == factscore::kOutput || id == d::kLabels || id == d::kAxisScale) outputChanged();
}

// exchange(false) has to come before the two handlers, since each begins by storing the controls
// into the record.
void FactScoreSaveDialog::initialise() {
  coefficients_.initialise();
  coefficients_.exchange(false);
  coefficients_.typeChanged();
  coefficients_.momentsChanged();
}

void FactScoreSaveDialog::selectionChanged(int32_t id) {
  if (id == factscore::kType) coefficients_.typeChanged();
  if (id == factscore::kMoments) coefficients_.momentsChanged();
}

namespace {

// Shared by the score and save dialogs, which differ in template name alone. The record stays
// unchanged unless the answer is confirmed.
bool runScoreTemplate(const char* name, ScoreOptions& options) {
  ui::DialogRequest request;
  request.templateName = name;
  writeScoreDialogValues(options, request.values);
  const ui::DialogAnswer answer = ui::runModalDialog(request);
  if (!answer.confirmed()) return false;
  readScoreDialogValues(options, answer.values);
  return true;
}

}  // namespace

bool runFactScoreDialog(ScoreOptions& options) {
  return runScoreTemplate(factscore::kScoreTemplate, options);
}

bool runFactScoreSaveDialog(ScoreOptions& options) {
  return runScoreTemplate(factscore::kSaveTemplate, options);
}

// Passes the full score record, although this dialog edits few of its fields. The reader skips any
// id that the answer does not carry.
bool runFactLoadingsDialog(ScoreOptions& options) {
  ui::DialogRequest request;
  request.templateName = factscore::kLoadingsTemplate;
  writeScoreDialogValues(options, request.values);
  const ui::DialogAnswer answer = ui::runModalDialog(request);
  if (!answer.confirmed()) return false;
  readScoreDialogValues(options, answer.values);
  return true;
}

}  // namespace tamrix
