/*
 * Carries the resampling settings into a modal dialog as numbered values and back out again. The
 * settings are touched only after the user confirms, so a cancelled dialog leaves them as they
 * were. Each text is cut to its limit on the way back.
 */
#include "analysis/resample/resample_dialog.h"

#include "analysis/resample/resample_options.h"
#include "platform/ui/modal_dialog.h"
#include "platform/ui/ui_port.h"

namespace tamrix {

bool runBootstrapDialog(ResampleOptions& o) {
  using namespace bootstrapdlg;
  ui::DialogRequest request;
  request.templateName = kTemplate;
  ui::DialogValues& v = request.values;
  v.setText(kInputSample, o.inputSample);
  v.setText(kOutputSample, o.outputSample);
  v.setNumber(kWithoutReplacement, o.withoutReplacement ? 1 : 0);
  v.setNumber(kAcrossCrossSections, o.acrossCrossSections ? 1 : 0);
  v.setNumber(kIncludeNA, o.naMode);
  v.setText(kWeight, o.weightName);
  v.setText(kBlock, o.blockText);
  v.setText(kNames, o.namePattern);
  v.setNumber(kIsPanel, o.isPanel ? 1 : 0);
  const ui::DialogAnswer answer = ui::runModalDialog(request);
  if (!answer.confirmed()) {
    ui::clearStatusText();
    return false;
  }
  const ui::DialogValues& a = answer.values;
  o.inputSample = a.text(kInputSample).substr(0, kSampleLimit);
  o.outputSample = a.text(kOutputSample).substr(0, kSampleLimit);
  o.withoutReplacement = a.number(kWithoutReplacement) != 0;
  o.acrossCrossSections = o.isPanel && a.number(kAcrossCrossSections) != 0;
  const int32_t mode = a.number(kIncludeNA);
  // The NA mode later picks a word from a three-entry table, so a number outside 0 to 2 becomes 0:
  // an answer of 3 or -1 means that NAs are drawn.
  o.naMode = mode >= 0 && mode <= 2 ? mode : 0;
  o.weightName = a.text(kWeight).substr(0, kNameLimit);
  o.blockText = a.text(kBlock).substr(0, kBlockLimit);
  o.namePattern = a.text(kNames).substr(0, kNameLimit);
  return true;
}

}  // namespace tamrix
