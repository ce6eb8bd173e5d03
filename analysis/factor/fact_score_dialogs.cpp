#include "analysis/factor/fact_score_dialogs.h"

#include <string>
#include <vector>

#include "analysis/covariance/covariance_dialogs.h"
#include "analysis/factor/score_options.h"
#include "analysis/pca/pca_dialogs.h"
#include "platform/ui/modal_dialog.h"
#include "runtime/text/text_helpers.h"

namespace tamrix {
namespace {

namespace d = prcompdlg;
namespace ctl = factscore;

// The pairing captions: the graph module's multiple-graph names after "- ".
const std::vector<std::string> kPairings{"First vs. All", "XY pairs", "Lower triangular matrix"};

}  // namespace

void writeScoreDialogValues(const ScoreOptions& o, ui::DialogValues& v) {
  const ComponentPlotOptions& g = o.graphOptions;
  v.setNumber(ctl::kFactorCount, o.factorCount);
  v.setNumber(ctl::kFlags, (o.rotatedAvailable ? 1 : 0) | (o.obliqueRotation ? 2 : 0) | (o.momentsChoice ? 4 : 0));
  v.setNumber(ctl::kOutput, o.output);
  v.setNumber(ctl::kUnrotated, o.useUnrotated);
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
                 v.number(ctl::kOutput, 3));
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
