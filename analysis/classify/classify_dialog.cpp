/*
 * Copies the settings into a dialog request, runs the dialog modally and copies the answer back
 * after OK. The texts are not evaluated here: they return as typed, and the caller runs validate
 * on them.
 */
#include "analysis/classify/classify_dialog.h"

#include "analysis/classify/classify_options.h"
#include "platform/ui/modal_dialog.h"

namespace tamrix {

bool runClassifyDialog(ClassifyOptTrans& o) {
  using namespace classifydlg;
  ui::DialogRequest request;
  request.templateName = kTemplate;
  ui::DialogValues& v = request.values;
  v.setNumber(kMethod, o.method);
  v.setText(kCount, o.countText);
  v.setText(kStart, o.startText);
  v.setText(kEnd, o.endText);
  v.setText(kLimits, o.limitsText);
  v.setText(kSample, o.sampleText);
  v.setNumber(kEncoding, o.encoding);
  v.setNumber(kKeepNA, o.keepNA ? 1 : 0);
  v.setNumber(kRangeError, o.rangeError ? 1 : 0);
  v.setNumber(kRightClosed, o.rightClosed ? 1 : 0);
  v.setNumber(kQuantileMethod, o.quantileMethod);
  v.setText(kOutput, o.outputName);
  v.setText(kValMap, o.valMapName);
  const ui::DialogAnswer answer = ui::runModalDialog(request);
  // Leaving before the first assignment keeps the caller's settings as they were on cancel.
  if (!answer.confirmed()) return false;
  const ui::DialogValues& a = answer.values;
  const int32_t method = a.number(kMethod);
  // A number outside the four methods, such as -1 for no selection, becomes 0, the step method.
  o.method = method >= 0 && method <= 3 ? method : 0;
  o.countText = a.text(kCount);
  o.startText = a.text(kStart);
  o.endText = a.text(kEnd);
  o.limitsText = a.text(kLimits);
  // Cut to 4095 characters; the two names below are cut to 24 in the same way.
  o.sampleText = a.text(kSample).substr(0, kSampleLimit);
  const int32_t encoding = a.number(kEncoding);
  o.encoding = encoding >= 0 && encoding <= 3 ? encoding : 0;
  o.keepNA = a.number(kKeepNA) != 0;
  o.rangeError = a.number(kRangeError) != 0;
  o.rightClosed = a.number(kRightClosed) != 0;
  const int32_t quantile = a.number(kQuantileMethod);
  o.quantileMethod = quantile >= 0 && quantile <= 5 ? quantile : 0;
  o.outputName = a.text(kOutput).substr(0, kNameLimit);
  o.valMapName = a.text(kValMap).substr(0, kNameLimit);
  return true;
}

}  // namespace tamrix
