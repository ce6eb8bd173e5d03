/*
 * Runs two modal dialogs in a loop: each round builds a request from the current values, reads the
 * answer back and checks it. A rejected answer puts a message in the status line and asks again
 * with what was entered. The caller's value is written only after a valid answer, and both ways
 * out clear the status line.
 */
#include "estimation/discrete/binary_dialogs.h"

#include "platform/ui/modal_dialog.h"
#include "platform/ui/ui_port.h"
#include "runtime/missing_value.h"
#include "runtime/text/number_evaluation.h"
#include "runtime/text/number_text.h"
#include "runtime/text/text_helpers.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"

namespace tamrix {

namespace {

// A check box's number as the record's 0/1.
int32_t flag(const ui::DialogValues& values, int32_t id) { return values.number(id) != 0 ? 1 : 0; }

// The dialog's texts at the record's lengths, the last byte kept for the
// end of the text.
std::string limited(const std::string& text, int32_t length) {
  // With length 8, a text of 7 bytes is kept and one of 8 is cut to 7.
  return text.size() < static_cast<size_t>(length) ? text : text.substr(0, static_cast<size_t>(length - 1));
}

}  // namespace

bool askPredictionCutoff(double& cutoff) {
  namespace dlg = binarydlg;
  std::string text = g12Text(cutoff);
  for (;;) {
    ui::DialogRequest request;
    request.templateName = dlg::kPredictTemplate;
    request.values.setText(dlg::kCutoff, limited(text, dlg::kCutoffChars + 1));
    const ui::DialogAnswer answer = ui::runModalDialog(request);
    if (!answer.confirmed()) {
      ui::clearStatusText();
      return false;
    }
    text = asciiUpperCopy(trimmedText(answer.values.text(dlg::kCutoff), BlankSet::kSpaceTab));
    // Empty text counts as missing. An evaluation error is cleared so that it does not outlive the
    // dialog; the range test then decides, and it refuses 0 and 1 themselves.
    const double v = text.empty() ? NA : evaluateNumber(vstring(text.c_str()));
    if (threadErrorPending()) threadErrorClear();
    if (!isNA(v) && v > 0.0 && v < 1.0) {
      cutoff = v;
      ui::clearStatusText();
      return true;
    }
    ui::setStatusText("Threshold must be between 0 and 1");
  }
}

bool askGoodnessOfFitOptions(BinaryGofOptions& options) {
  namespace dlg = binarydlg;
  BinaryGofOptions edited;
  edited.assign(options);
  // Done once, before the loop, so that a rejected round does not wipe a series text the user has
  // just typed.
  edited.prepareForDialog();
  for (;;) {
    ui::DialogRequest request;
    request.templateName = dlg::kChiSquareTemplate;
    request.values.setNumber(dlg::kByRisk, edited.byRisk);
    request.values.setNumber(dlg::kBySeries, edited.bySeries);
    request.values.setText(dlg::kSeries, edited.seriesText);
    request.values.setNumber(dlg::kQuantiles, edited.quantiles);
    request.values.setNumber(dlg::kDistinctValues, edited.distinctValues);
    request.values.setNumber(dlg::kRandomizeTies, edited.randomizeTies);
    request.values.setText(dlg::kGroups, std::string(edited.groupsText.view()));
    request.values.setText(dlg::kMaxCells, std::string(edited.maxCellsText.view()));
    const ui::DialogAnswer answer = ui::runModalDialog(request);
    if (!answer.confirmed()) {
      ui::clearStatusText();
      return false;
    }
    const ui::DialogValues& v = answer.values;
    edited.byRisk = flag(v, dlg::kByRisk);
    edited.bySeries = flag(v, dlg::kBySeries);
    edited.seriesText = limited(v.text(dlg::kSeries), kGofSeriesTextLength);
    edited.quantiles = flag(v, dlg::kQuantiles);
    edited.distinctValues = flag(v, dlg::kDistinctValues);
    edited.randomizeTies = flag(v, dlg::kRandomizeTies);
    edited.groupsText = limited(v.text(dlg::kGroups), kGofNumberTextLength);
    edited.maxCellsText = limited(v.text(dlg::kMaxCells), kGofNumberTextLength);
    std::string problem;
    // A failed check may also change the copy: an invalid number of groups comes back as 10 in the
    // next round.
    if (edited.validate(&problem)) break;
    ui::setStatusText(problem);
  }
  ui::clearStatusText();
  options.assign(edited);
  return true;
}

}  // namespace tamrix
