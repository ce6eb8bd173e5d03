// The rotation dialog as the engine sees it: the record's fields as control
// values going in, and read back from the values the dialog closed with.

#include <string>

#include "analysis/factor/factor_rotation.h"
#include "analysis/factor/rotation_options.h"
#include "platform/ui/modal_dialog.h"

namespace tamrix {
namespace {

namespace ctl = factrotate;

// A text edit keeps one character less than its limit.
std::string limited(const std::string& text, size_t limit) { return text.substr(0, std::min(text.size(), limit - 1)); }

}  // namespace

ui::DialogValues rotationDialogValues(const RotationOptions& o) {
  ui::DialogValues v;
  v.setNumber(ctl::kType, o.type);
  v.setNumber(ctl::kMethod, o.method);
  v.setText(ctl::kParameter, o.parameterText);
  v.setText(ctl::kPreParameter, o.preParameterText);
  v.setText(ctl::kTarget, o.targetName);
  v.setNumber(ctl::kRowWeight, o.rowWeight);
  v.setText(ctl::kTolerance, o.iteration.toleranceText);
  v.setText(ctl::kMaxIterations, o.iteration.maxIterText);
  v.setNumber(ctl::kShowSettings, o.iteration.showSettings ? 1 : 0);
  v.setNumber(ctl::kStartKind, o.startKind);
  v.setText(ctl::kStartMatrix, o.startMatrixName);
  v.setText(ctl::kStartCount, o.startCountText);
  v.setNumber(ctl::kRandomType, o.randomType);
  v.setNumber(ctl::kGenerator, o.random.generator);
  v.setText(ctl::kSeed, o.random.seedText);
  v.setNumber(ctl::kFactorCount, o.factorCount);
  v.setNumber(ctl::kVariableCount, o.variableCount);
  v.setNumber(ctl::kPreviousAllowed, o.previousAllowed ? 1 : 0);
  return v;
}

void readRotationDialogValues(RotationOptions& o, const ui::DialogValues& v) {
  const int32_t type = v.number(ctl::kType, o.type);
  o.type = type == 1 ? 1 : 0;
  const int32_t method = v.number(ctl::kMethod, o.method);
  if (o.offeredFor(method, o.type)) o.method = method;
  if (!o.offeredFor(o.method, o.type)) o.method = RotationOptions::kVarimax;
  o.parameterText = limited(v.text(ctl::kParameter), 511);
  o.preParameterText = limited(v.text(ctl::kPreParameter), 511);
  o.targetName = limited(v.text(ctl::kTarget), 24);
  const int32_t weight = v.number(ctl::kRowWeight, o.rowWeight);
  if (weight >= 0 && weight < 3) o.rowWeight = weight;
  o.iteration.toleranceText = limited(v.text(ctl::kTolerance), 1023);
  o.iteration.maxIterText = limited(v.text(ctl::kMaxIterations), 1023);
  o.iteration.showSettings = v.number(ctl::kShowSettings, o.iteration.showSettings ? 1 : 0) != 0;
  const int32_t start = v.number(ctl::kStartKind, o.startKind);
  if (start >= 0 && start < (o.previousAllowed ? 4 : 3)) o.startKind = start;
  o.startMatrixName = limited(v.text(ctl::kStartMatrix), 25);
  o.startCountText = limited(v.text(ctl::kStartCount), 255);
  const int32_t randomType = v.number(ctl::kRandomType, o.randomType);
  o.randomType = randomType == 1 ? 1 : 0;
  const int32_t generator = v.number(ctl::kGenerator, o.random.generator);
  if (generator >= 0 && generator < 5) o.random.generator = generator;
  o.random.seedText = limited(v.text(ctl::kSeed), 11);
}

bool runFactRotateDialog(RotationOptions& options) {
  ui::DialogRequest request;
  request.templateName = kFactRotateTemplate;
  request.values = rotationDialogValues(options);
  const ui::DialogAnswer answer = ui::runModalDialog(request);
  if (!answer.confirmed()) return false;
  readRotationDialogValues(options, answer.values);
  return true;
}

}  // namespace tamrix
