#include "model/model_dialogs.h"

#include <algorithm>

#include "platform/ui/modal_dialog.h"

namespace tamrix {
namespace {

std::string cut(const std::string& text, int32_t chars) {
  return text.size() <= static_cast<size_t>(chars) ? text : text.substr(0, static_cast<size_t>(chars));
}

}  // namespace

bool askControlSearch(ControlSearchRecord& record) {
  namespace dlg = controldlg;
  ui::DialogRequest request;
  request.templateName = dlg::kTemplate;
  request.values.setText(dlg::kTarget, cut(record.target, dlg::kNameChars));
  request.values.setText(dlg::kTrajectory, cut(record.trajectory, dlg::kNameChars));
  request.values.setText(dlg::kControl, cut(record.control, dlg::kNameChars));
  request.values.setText(dlg::kSample, cut(record.sampleText, dlg::kSampleChars));
  const ui::DialogAnswer answer = ui::runModalDialog(request);
  if (!answer.confirmed()) return false;
  record.target = cut(answer.values.text(dlg::kTarget), dlg::kNameChars);
  record.trajectory = cut(answer.values.text(dlg::kTrajectory), dlg::kNameChars);
  record.control = cut(answer.values.text(dlg::kControl), dlg::kNameChars);
  record.sampleText = cut(answer.values.text(dlg::kSample), dlg::kSampleChars);
  return true;
}

bool askMerge(MergeRecord& record) {
  namespace dlg = mergedlg;
  ui::DialogRequest request;
  request.templateName = dlg::kTemplate;
  request.values.setNumber(dlg::kSource, record.source);
  request.values.setText(dlg::kName, cut(record.name, dlg::kNameChars));
  const ui::DialogAnswer answer = ui::runModalDialog(request);
  if (!answer.confirmed()) return false;
  const int32_t source = static_cast<int32_t>(answer.values.number(dlg::kSource));
  record.source = source >= MergeRecord::kObject && source <= MergeRecord::kTextFile ? source : MergeRecord::kObject;
  record.name = cut(answer.values.text(dlg::kName), dlg::kNameChars);
  return true;
}

bool askAddFactorAssignment(AddFactorAssignRecord& record) {
  namespace dlg = addfactordlg;
  ui::DialogRequest request;
  request.templateName = dlg::kAssignTemplate;
  request.values.setNumber(dlg::kScope, record.scope);
  request.values.setNumber(dlg::kType, record.variableShift ? 1 : 0);
  request.values.setNumber(dlg::kKeepTypes, record.keepTypes ? 1 : 0);
  request.values.setNumber(dlg::kCreateSeries, record.createSeries ? 1 : 0);
  const ui::DialogAnswer answer = ui::runModalDialog(request);
  if (!answer.confirmed()) return false;
  record.scope = std::clamp(answer.values.number(dlg::kScope), 0, 2);
  record.variableShift = answer.values.number(dlg::kType) == 1;
  record.keepTypes = answer.values.number(dlg::kKeepTypes) != 0;
  record.createSeries = answer.values.number(dlg::kCreateSeries) != 0;
  return true;
}

bool askSetAddFactors(AddFactorSetRecord& record) {
  namespace dlg = addfactordlg;
  ui::DialogRequest request;
  request.templateName = dlg::kSetTemplate;
  request.values.setNumber(dlg::kMethod, record.method);
  request.values.setNumber(dlg::kApplyTo, record.applyTo);
  request.values.setText(dlg::kSample, cut(record.sampleText, dlg::kSampleChars));
  const ui::DialogAnswer answer = ui::runModalDialog(request);
  if (!answer.confirmed()) return false;
  record.method = std::clamp(answer.values.number(dlg::kMethod), 0, 3);
  record.applyTo = std::clamp(answer.values.number(dlg::kApplyTo), 0, 2);
  // Without overrides only the baseline factors can be written.
  if (!record.hasOverrides && record.applyTo == AddFactorSetRecord::kOverrides) record.applyTo = AddFactorSetRecord::kAllFactors;
  if (record.method == 3 && record.applyTo == AddFactorSetRecord::kBaselineFactors) record.method = 0;
  record.sampleText = cut(answer.values.text(dlg::kSample), dlg::kSampleChars);
  return true;
}

bool askAddFactorOverrides(AddFactorOverrideRecord& record) {
  namespace dlg = addfactordlg;
  ui::DialogRequest request;
  request.templateName = dlg::kOverrideTemplate;
  request.values.setNumber(dlg::kOverride, record.overrideAll ? 1 : 0);
  request.values.setNumber(dlg::kCreateSeries, record.createSeries ? 1 : 0);
  const ui::DialogAnswer answer = ui::runModalDialog(request);
  if (!answer.confirmed()) return false;
  record.overrideAll = answer.values.number(dlg::kOverride) == 1;
  record.createSeries = answer.values.number(dlg::kCreateSeries) != 0;
  return true;
}

}  // namespace tamrix
