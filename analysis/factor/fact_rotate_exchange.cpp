// The rotation dialog as the engine sees it: the record's fields as control
// values going in, and read back from the values the dialog closed with.

#include <string>

#include "analysis/factor/factor_rotation.h"
#include "analysis/factor/rotation_options.h"
#include "platform/ui/modal_dialog.h"
#include "runtime/text/text_helpers.h"

namespace tamrix {
// Every field travels under a factrotate id, and readRotationDialogValues takes the answer back
// under the same ids, so a new field needs a line in both. The factor count, the variable count
// and the previous-allowed flag go in but are not read back, because the dialog needs them and
// does not choose them.
ui::DialogValues rotationDialogValues(const RotationOptions& o) {
  ui::DialogValues v;
  v.setNumber(factrotate::kType, o.type);
  v.setNumber(factrotate::kMethod, o.method);
  v.setText(factrotate::kParameter, o.parameterText);
  v.setText(factrotate::kPreParameter, o.preParameterText);
  v.setText(factrotate::kTarget, o.targetName);
  v.setNumber(factrotate::kRowWeight, o.rowWeight);
  v.setText(factrotate::kTolerance, std::string(o.iteration.toleranceText.view()));
  v.setText(factrotate::kMaxIterations, std::string(o.iteration.maxIterText.view()));
  v.setNumber(factrotate::kShowSettings, o.iteration.showSettings ? 1 : 0);
  v.setNumber(factrotate::kStartKind, o.startKind);
  v.setText(factrotate::kStartMatrix, o.startMatrixName);
  v.setText(factrotate::kStartCount, o.startCountText);
  v.setNumber(factrotate::kRandomType, o.randomType);
  v.setNumber(factrotate::kGenerator, o.random.generator);
  v.setText(factrotate::kSeed, std::string(o.random.seedText.view()));
  v.setNumber(factrotate::kFactorCount, o.factorCount);
  v.setNumber(factrotate::kVariableCount, o.variableCount);
  v.setNumber(factrotate::kPreviousAllowed, o.previousAllowed ? 1 : 0);
  return v;
}

// Each number falls back on the record's present value when the answer lacks it, and a number out
// of range leaves its field as it was. The type has to be read before the method, because the
// method is judged against it.
void readRotationDialogValues(RotationOptions& o, const ui::DialogValues& v) {
  const int32_t type = v.number(factrotate::kType, o.type);
  o.type = type == 1 ? 1 : 0;
  const int32_t method = v.number(factrotate::kMethod, o.method);
  // The dialog's method is taken if the new type offers it. The next line tests whatever method
  // the record now holds, since an old method kept here may not suit a type that has just changed,
  // and varimax then replaces it.
  if (o.offeredFor(method, o.type)) o.method = method;
  if (!o.offeredFor(o.method, o.type)) o.method = RotationOptions::kVarimax;
  // An edit keeps one character less than its limit.
  o.parameterText = leadingText(v.text(factrotate::kParameter), 511 - 1);
  o.preParameterText = leadingText(v.text(factrotate::kPreParameter), 511 - 1);
  o.targetName = leadingText(v.text(factrotate::kTarget), 24 - 1);
  const int32_t weight = v.number(factrotate::kRowWeight, o.rowWeight);
  if (weight >= 0 && weight < 3) o.rowWeight = weight;
  o.iteration.toleranceText = leadingText(v.text(factrotate::kTolerance), 1023 - 1);
  o.iteration.maxIterText = leadingText(v.text(factrotate::kMaxIterations), 1023 - 1);
  o.iteration.showSettings = v.number(factrotate::kShowSettings, o.iteration.showSettings ? 1 : 0) != 0;
  const int32_t start = v.number(factrotate::kStartKind, o.startKind);
  // Start kind 3 needs previousAllowed. Without it the bound is 3, so an answer of 3 is refused
  // and the old start kind stays.
  if (start >= 0 && start < (o.previousAllowed ? 4 : 3)) o.startKind = start;
  o.startMatrixName = leadingText(v.text(factrotate::kStartMatrix), 25 - 1);
  o.startCountText = leadingText(v.text(factrotate::kStartCount), 255 - 1);
  const int32_t randomType = v.number(factrotate::kRandomType, o.randomType);
  o.randomType = randomType == 1 ? 1 : 0;
  const int32_t generator = v.number(factrotate::kGenerator, o.random.generator);
  if (generator >= 0 && generator < 5) o.random.generator = generator;
  o.random.seedText = leadingText(v.text(factrotate::kSeed), 11 - 1);
}

// The record is written only after the user confirms, so a cancelled dialog returns false with the
// options unchanged.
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
