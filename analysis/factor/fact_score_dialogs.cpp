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
namespace ctl = factscore;

// The pairing captions: the graph module's multiple-graph names after "- ".
const std::vector<std::string> kPairings{"First vs. All", "XY pairs", "Lower triangular matrix"};
const std::vector<std::string> kTypeNames{"Exact coefficients", "Coarse coefficients", "Coarse loadings",
                                          "Coarse structure"};
const std::vector<std::string> kCoarseNames{"Unrestricted", "Unique - recode", "Unique - drop"};
const std::vector<std::string> kOutputNames{"Table summary", "Spreadsheet", "Line graph", "Scatterplot",
                                            "Biplot graph"};
const std::vector<std::string> kOutputDescriptions{
    "Table summary of scores and coefficents.", "Spreadsheet view of scores.", "Line graphs of observation scores.",
    "Scatterplots of observation scores.", "Scatterplots of observation scores with loadings axes."};

void exchangeIndex(CovarDialogControls& w, bool save, int32_t id, int32_t& field, int32_t count) {
  if (save) {
    const int32_t chosen = w.comboSelection(id);
    if (chosen >= 0 && chosen < count) field = chosen;
  } else {
    w.selectCombo(id, field);
  }
}

void exchangeFlag(CovarDialogControls& w, bool save, int32_t id, int32_t& field) {
  bool on = field != 0;
  w.exchangeCheck(save, id, on);
  if (save) field = on ? 1 : 0;
}

}  // namespace

void writeScoreDialogValues(const ScoreOptions& o, ui::DialogValues& v) {
  const ComponentPlotOptions& g = o.graphOptions;
  v.setNumber(ctl::kFactorCount, o.factorCount);
  v.setNumber(ctl::kFlags, (o.rotatedAvailable ? 1 : 0) | (o.obliqueRotation ? 2 : 0) | (o.momentsChoice ? 4 : 0));
  v.setNumber(ctl::kOutputKind, o.output);
  v.setNumber(ctl::kUnrotated, o.useUnrotated);
  v.setNumber(ctl::kType, o.coefficientType);
  v.setNumber(ctl::kMethod, o.coefMethod);
  v.setNumber(ctl::kCoarse, o.coarseMethod);
  v.setText(ctl::kCutoff, o.cutoffText);
  v.setText(ctl::kCoefMatrix, o.coefMatrixName);
  v.setText(ctl::kObservables, o.observablesText);
  v.setNumber(ctl::kMoments, o.momentsSource);
  v.setNumber(ctl::kDfCorrected, o.dfCorrected);
  v.setText(ctl::kSample, o.sampleText);
  v.setText(ctl::kNames, o.factorListText);
  v.setText(ctl::kAppend, o.appendText);
  if (o.output != kScoreSaveOutput) v.setNumber(ctl::kOutput, o.output);
  v.setText(d::kComponents, g.componentList);
  v.setNumber(d::kMultiple, g.multipleMode);
  v.setNumber(d::kCentre, g.centre ? 1 : 0);
  v.setNumber(d::kLabels, g.labelMode);
  v.setText(d::kOutlierProb, g.outlierProbText);
  v.setNumber(d::kAxisScale, g.axisScaleMode);
  v.setText(d::kAxisScaleText, g.axisScaleText);
}

void readScoreDialogValues(ScoreOptions& o, const ui::DialogValues& v) {
  ComponentPlotOptions& g = o.graphOptions;
  auto number = [&](int32_t id, int32_t& field, int32_t count) {
    const int32_t x = v.number(id, -1);
    if (v.hasNumber(id) && x >= 0 && x < count) field = x;
  };
  if (v.hasNumber(ctl::kUnrotated) && o.rotatedAvailable) o.useUnrotated = v.number(ctl::kUnrotated) != 0 ? 1 : 0;
  number(ctl::kType, o.coefficientType, o.coefficientTypeCount());
  number(ctl::kMethod, o.coefMethod, static_cast<int32_t>(ScoreOptions::kMethodKeywords.size()));
  number(ctl::kCoarse, o.coarseMethod, static_cast<int32_t>(ScoreOptions::kCoarseKeywords.size()));
  if (o.momentsChoice) number(ctl::kMoments, o.momentsSource, 2);
  if (v.hasNumber(ctl::kDfCorrected)) o.dfCorrected = v.number(ctl::kDfCorrected) != 0 ? 1 : 0;
  auto text = [&](int32_t id, std::string& field, size_t limit) {
    if (v.hasText(id)) field = v.text(id).substr(0, limit);
  };
  text(ctl::kCutoff, o.cutoffText, 1023);
  text(ctl::kCoefMatrix, o.coefMatrixName, 24);
  text(ctl::kObservables, o.observablesText, 8191);
  text(ctl::kSample, o.sampleText, 8191);
  text(ctl::kNames, o.factorListText, 2047);
  text(ctl::kAppend, o.appendText, 9);
  if (o.output != kScoreSaveOutput) number(ctl::kOutput, o.output, o.factorCount >= 2 ? 5 : 2);
  if (v.hasText(d::kComponents)) g.componentList = v.text(d::kComponents);
  number(d::kMultiple, g.multipleMode, 3);
  if (v.hasNumber(d::kCentre)) g.centre = v.number(d::kCentre) != 0;
  number(d::kLabels, g.labelMode, 3);
  if (v.hasText(d::kOutlierProb)) g.outlierProbText = v.text(d::kOutlierProb);
  number(d::kAxisScale, g.axisScaleMode, 2);
  if (v.hasText(d::kAxisScaleText)) g.axisScaleText = v.text(d::kAxisScaleText);
}

ScoreOptions scoreOptionsFromDialogValues(const ui::DialogValues& v) {
  ScoreOptions o(v.number(ctl::kFactorCount, 2), v.number(ctl::kFlags, 0), "", "", "@all", {},
                 v.number(ctl::kOutputKind, 3));
  readScoreDialogValues(o, v);
  return o;
}

void FactLoadingsDialog::initialise() {
  window_.fillCombo(d::kMultiple, kPairings);
  exchange(false);
  window_.show(ctl::kUnrotated, options_.rotatedAvailable);
}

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
  window_.exchangeCheck(save, ctl::kUnrotated, unrotated);
  if (save && options_.rotatedAvailable) options_.useUnrotated = unrotated ? 1 : 0;
}

void FactScoreCoefControls::initialise() {
  window_.show(ctl::kMomentsLabel, options_.momentsChoice);
  window_.show(ctl::kMoments, options_.momentsChoice);
  window_.show(ctl::kMomentsFixed, !options_.momentsChoice);
  window_.fillCombo(ctl::kType, std::vector<std::string>(kTypeNames.begin(),
                                                         kTypeNames.begin() + options_.coefficientTypeCount()));
  window_.fillCombo(ctl::kCoarse, kCoarseNames);
  std::vector<std::string> methods(ScoreOptions::kMethodNames.begin(), ScoreOptions::kMethodNames.end());
  window_.fillCombo(ctl::kMethod, methods);
  window_.fillCombo(ctl::kMoments, {"Estimation", "Observables"});
  window_.selectCombo(ctl::kType, options_.coefficientType);
  window_.selectCombo(ctl::kCoarse, options_.coarseMethod);
  window_.selectCombo(ctl::kMethod, options_.coefMethod);
  window_.selectCombo(ctl::kMoments, options_.momentsSource);
  window_.enable(ctl::kDfCorrected, options_.momentsSource == 1);
}

void FactScoreCoefControls::exchange(bool save) {
  exchangeIndex(window_, save, ctl::kType, options_.coefficientType, options_.coefficientTypeCount());
  exchangeIndex(window_, save, ctl::kMethod, options_.coefMethod, 5);
  exchangeIndex(window_, save, ctl::kCoarse, options_.coarseMethod, 3);
  window_.exchangeText(save, ctl::kCutoff, options_.cutoffText, 1024);
  if (options_.rotatedAvailable) exchangeFlag(window_, save, ctl::kUnrotated, options_.useUnrotated);
  window_.exchangeText(save, ctl::kCoefMatrix, options_.coefMatrixName, 25);
  window_.exchangeText(save, ctl::kObservables, options_.observablesText, 8192);
  if (options_.momentsChoice) exchangeIndex(window_, save, ctl::kMoments, options_.momentsSource, 2);
  exchangeFlag(window_, save, ctl::kDfCorrected, options_.dfCorrected);
  window_.exchangeText(save, ctl::kSample, options_.sampleText, 8192);
  if (window_.has(ctl::kNames)) window_.exchangeText(save, ctl::kNames, options_.factorListText, 2048);
  if (window_.has(ctl::kAppend)) window_.exchangeText(save, ctl::kAppend, options_.appendText, 10);
}

void FactScoreCoefControls::typeChanged() {
  exchange(true);
  const int32_t type = options_.coefficientType;
  const bool coarse = type != 0;
  for (const int32_t id : {ctl::kCoarse, ctl::kCoarseLabel, ctl::kCutoff, ctl::kCutoffLabel}) window_.show(id, coarse);
  window_.enable(ctl::kMethod, type <= 1);
  window_.enable(ctl::kMethodLabel, type <= 1);
  window_.show(ctl::kUnrotated, options_.rotatedAvailable && type != 3);
}

void FactScoreCoefControls::momentsChanged() {
  exchange(true);
  window_.enable(ctl::kDfCorrected, options_.momentsSource == 1);
}

FactScoreDialog::FactScoreDialog(CovarDialogControls& window, ScoreOptions& options)
    : window_(window), options_(options), coefficients_(window, options) {}

void FactScoreDialog::initialise() {
  const size_t outputs = options_.factorCount >= 2 ? kOutputNames.size() : 2;
  window_.fillCombo(ctl::kOutput, std::vector<std::string>(kOutputNames.begin(), kOutputNames.begin() + outputs));
  window_.selectCombo(ctl::kOutput, options_.output);
  coefficients_.initialise();
  ComponentPlotControls plot(window_, options_.graphOptions);
  plot.fillCombos();
  exchange(false);
  coefficients_.typeChanged();
  outputChanged();
}

void FactScoreDialog::exchange(bool save) {
  exchangeIndex(window_, save, ctl::kOutput, options_.output, options_.factorCount >= 2 ? 5 : 2);
  coefficients_.exchange(save);
  ComponentPlotControls(window_, options_.graphOptions).exchangeAll(save);
}

void FactScoreDialog::outputChanged() {
  exchange(true);
  const int32_t output = options_.output;
  if (output >= 0 && static_cast<size_t>(output) < kOutputDescriptions.size())
    window_.setCaption(ctl::kDescription, kOutputDescriptions[static_cast<size_t>(output)]);
  ComponentPlotControls(window_, options_.graphOptions).showDisplayControls(options_.isGraphOutput() ? output : 0);
  // The scaling of principal components has no place in factor graphs.
  for (const int32_t id : {d::kScaling, d::kScalingLabel, d::kUserWeight, d::kAdjustSample}) window_.show(id, false);
  window_.setCaption(d::kComponentsLabel, std::string("&Enter list and/or vector of ") +
                                              (output == 2 ? "one" : "two") + " or more factor indices:");
  if (output == 2)
    for (const int32_t id : {d::kMultipleLabel, d::kMultiple, d::kCentre}) window_.show(id, false);
}

void FactScoreDialog::selectionChanged(int32_t id) {
  if (id == ctl::kType) coefficients_.typeChanged();
  if (id == ctl::kMoments) coefficients_.momentsChanged();
  if (id == ctl::kOutput || id == d::kLabels || id == d::kAxisScale) outputChanged();
}

void FactScoreSaveDialog::initialise() {
  coefficients_.initialise();
  coefficients_.exchange(false);
  coefficients_.typeChanged();
  coefficients_.momentsChanged();
}

void FactScoreSaveDialog::selectionChanged(int32_t id) {
  if (id == ctl::kType) coefficients_.typeChanged();
  if (id == ctl::kMoments) coefficients_.momentsChanged();
}

namespace {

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

bool runFactScoreDialog(ScoreOptions& options) { return runScoreTemplate(ctl::kScoreTemplate, options); }

bool runFactScoreSaveDialog(ScoreOptions& options) { return runScoreTemplate(ctl::kSaveTemplate, options); }

bool runFactLoadingsDialog(ScoreOptions& options) {
  ui::DialogRequest request;
  request.templateName = ctl::kLoadingsTemplate;
  writeScoreDialogValues(options, request.values);
  const ui::DialogAnswer answer = ui::runModalDialog(request);
  if (!answer.confirmed()) return false;
  readScoreDialogValues(options, answer.values);
  return true;
}

}  // namespace tamrix
