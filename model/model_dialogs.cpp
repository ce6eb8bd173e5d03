#include "model/model_dialogs.h"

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

}  // namespace tamrix
