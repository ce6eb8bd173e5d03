/*
 * Runs the modal dialogs for HAC options, long-run variance and whitening. In each, the record is
 * written into the request's values, the dialog runs, and the record is updated from the answer
 * only after confirmation, so a cancelled dialog leaves it unchanged. The panel functions handle
 * the shared lag and kernel controls, and the code here adds what is particular to each dialog.
 * Nothing is validated here; that is left to the caller.
 */
#include "analysis/longrun/longrun_dialogs.h"

#include <algorithm>

#include "analysis/longrun/hac_panels.h"
#include "analysis/longrun/longrun_views.h"
#include "platform/ui/modal_dialog.h"
#include "runtime/break_check.h"
#include "runtime/text/text_helpers.h"
#include "runtime/thread_error.h"
#include "stats/longrun/hac_settings.h"
#include "stats/longrun/lrcov_options.h"

namespace tamrix {
namespace {

namespace d = lrdialog;

// A pending error keeps the dialog from opening, and a break detected after OK counts as a cancel.
bool run(ui::DialogRequest& request, ui::DialogAnswer& answer) {
  if (threadErrorPending()) return false;
  answer = ui::runModalDialog(request);
  return answer.confirmed() && pumpMessagesAndCheckBreak() == 0;
}

// A null hac means the dialog has no kernel panel, and then no kernel mode is sent.
void writeModes(const LRCovOptions& lrcov, const HacSettings* hac, ui::DialogValues& v) {
  v.setNumber(d::kLagMode, lrcov.mode);
  if (hac != nullptr) v.setNumber(d::kHacMode, hac->mode);
}

}  // namespace

bool longRunDfShown(const LRCovOptions& o) { return o.constant != 0 || o.lagMethod != kLagMethodNone; }

bool runHacOptionsDialog(LRCovOptions& lrcov, HacSettings& hac, const std::string& caption,
                         const char* templateName) {
  ui::DialogRequest request;
  request.templateName = templateName;
  request.caption = caption;
  writeModes(lrcov, &hac, request.values);
  writeLagPanelValues(lrcov, request.values);
  writeKernelPanelValues(hac, request.values);
  ui::DialogAnswer answer;
  if (!run(request, answer)) return false;
  readLagPanelValues(lrcov, answer.values);
  readKernelPanelValues(hac, answer.values);
  return true;
}

void writeLongRunVarValues(const LongRunVarOptions& o, bool group, ui::DialogValues& v) {
  writeModes(o.cov.lrcov, &o.cov.hac, v);
  v.setNumber(d::kGroupRun, group ? 1 : 0);
  writeLagPanelValues(o.cov.lrcov, v);
  writeKernelPanelValues(o.cov.hac, v);
  v.setNumber(d::kWindow, o.window);
  v.setNumber(d::kDfAdjust, o.cov.dfAdjust ? 1 : 0);
  v.setText(d::kOutputMatrix, leadingText(o.outName, 24));
}

void readLongRunVarValues(LongRunVarOptions& o, const ui::DialogValues& v) {
  readLagPanelValues(o.cov.lrcov, v);
  readKernelPanelValues(o.cov.hac, v);
  // The five positions match window codes 0 to 4, so the position is stored without translation.
  o.window = std::clamp(v.number(d::kWindow, 0), 0, 4);
  o.cov.dfAdjust = v.number(d::kDfAdjust, 0) != 0;
  // The same 24-character limit is applied when the name comes from the command options.
  o.outName = leadingText(v.text(d::kOutputMatrix), 24);
}

bool runLongRunVarDialog(LongRunVarOptions& o, bool group) {
  ui::DialogRequest request;
  request.templateName = d::kLongRunTemplate;
  request.caption = group ? "Long-run Covariance" : "Long-run Variance";
  writeLongRunVarValues(o, group, request.values);
  ui::DialogAnswer answer;
  if (!run(request, answer)) return false;
  readLongRunVarValues(o, answer.values);
  return true;
}

// The group name has no control here, so one given in the options passes through the dialog
// unchanged.
void writeWhitenValues(const WhitenOptions& o, bool group, ui::DialogValues& v) {
  writeModes(o.lrcov, nullptr, v);
  // Sent for the window's rules only; the read function does not take it back.
  v.setNumber(d::kGroupRun, group ? 1 : 0);
  writeLagPanelValues(o.lrcov, v);
  v.setText(d::kOutputSeries, leadingText(o.outputNames, 4095));
  v.setText(d::kCoefMatrix, leadingText(o.coefName, 24));
}

void readWhitenValues(WhitenOptions& o, const ui::DialogValues& v) {
  readLagPanelValues(o.lrcov, v);
  o.outputNames = leadingText(v.text(d::kOutputSeries), 4095);
  o.coefName = leadingText(v.text(d::kCoefMatrix), 24);
}

bool runWhitenDialog(WhitenOptions& o, bool group) {
  ui::DialogRequest request;
  request.templateName = d::kWhitenTemplate;
  request.caption = "Make Whiten";
  writeWhitenValues(o, group, request.values);
  ui::DialogAnswer answer;
  if (!run(request, answer)) return false;
  readWhitenValues(o, answer.values);
  return true;
}

}  // namespace tamrix
