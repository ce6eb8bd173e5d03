/*
 * Checks the settings of the breakpoint and heteroskedasticity tests and moves them between their
 * records and the dialog values. The trimming choice exists twice, as a list index for the dialog
 * and as a percentage for the test: takeTrimChoice derives the percentage from the index, and
 * validate derives the index from the percentage. Texts are cut to the same lengths in both
 * directions.
 */
#include "estimation/eqtests/breakpoint_options.h"

#include <algorithm>
#include <vector>

#include "platform/ui/modal_dialog.h"
#include "platform/ui/ui_port.h"
#include "runtime/error_codes.h"
#include "runtime/program_state.h"
#include "runtime/text/text_helpers.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

// Splits at blanks and tabs and uppercases, so names compare without regard to ASCII case. Runs of
// separators yield no empty words: "x1  y" gives X1 and Y.
std::vector<std::string> upperWords(const std::string& text) {
  std::vector<std::string> out;
  const std::string upper = asciiUpperCopy(text);
  size_t i = 0;
  while (i < upper.size()) {
    while (i < upper.size() && (upper[i] == ' ' || upper[i] == '\t')) ++i;
    const size_t start = i;
    while (i < upper.size() && upper[i] != ' ' && upper[i] != '\t') ++i;
    if (i > start) out.push_back(upper.substr(start, i - start));
  }
  return out;
}

// Every word of the vary list is one of the regressors.
bool variesOnlyRegressors(const std::string& vary, const std::string& regressors) {
  // An empty vary list passes, and repeated names do no harm.
  const std::vector<std::string> known = upperWords(regressors);
  for (const std::string& name : upperWords(vary))
    if (std::find(known.begin(), known.end(), name) == known.end()) return false;
  return true;
}

}  // namespace

void QuandtAndrewsOptions::takeTrimChoice() {
  // The dialog's list starts at entry 1 of the table, hence the shift by one: choice 9 is entry
  // 10, which is 15 percent. The clamp keeps a stray index within entries 1 to 12.
  const int32_t entry = std::clamp(trimIndex + 1, 1, static_cast<int32_t>(kTrimmingPercents.size()) - 1);
  trimPercent = kTrimmingPercents[static_cast<size_t>(entry)];
}

bool QuandtAndrewsOptions::validate(bool checkCount, int32_t n) {
  const auto found = std::find(kTrimmingPercents.begin(), kTrimmingPercents.end(), trimPercent);
  if (found == kTrimmingPercents.end()) return false;
  // The reverse shift. A percentage of 50 gives -1, as the dialog has no such choice. The initial
  // percentage of 0 is not in the table, so validation fails until one has been set.
  trimIndex = static_cast<int32_t>(found - kTrimmingPercents.begin()) - 1;
  // Trimming takes the percentage from both ends. With n = 9 and 45 percent, 9 - 8.1 = 0.9 is
  // below 1 and fails; with n = 100 and 15 percent, 70 remain. The result is false even when
  // dialogs are suppressed and no box appears.
  if (checkCount && n - n * 2.0 * trimPercent / 100.0 < 1.0) {
    if (!ui::dialogsSuppressed()) (void)ui::messageBox("MSG_ERROR", "Trimming leads to zero breakpoints");
    return false;
  }
  return variesOnlyRegressors(varyText, regressorText);
}

bool ChowOptions::validate() const {
  // A text of only spaces, tabs or line breaks counts as empty.
  if (trimmedText(dateText, BlankSet::kSpaceTabLine).empty()) return false;
  return variesOnlyRegressors(varyText, regressorText);
}

bool HetTestOptions::checkLags() const {
  // Other test kinds pass whatever their lag count.
  if (testKind == kArchTest && lags <= 0) {
    threadErrorSet(errorcode::kIllegalSpecification);
    return false;
  }
  return true;
}

void quandtAndrewsToDialog(const QuandtAndrewsOptions& o, ui::DialogValues& values) {
  values.setNumber(breakdlg::kTrimming, o.trimIndex);
  values.setText(breakdlg::kLrName, o.lrStatName.substr(0, QuandtAndrewsOptions::kNameChars));
  values.setText(breakdlg::kWaldName, o.waldStatName.substr(0, QuandtAndrewsOptions::kNameChars));
  values.setText(breakdlg::kVary, o.varyText.substr(0, QuandtAndrewsOptions::kVaryChars));
  values.setNumber(breakdlg::kWaldEnabled, o.waldNameEnabled);
}

void quandtAndrewsFromDialog(QuandtAndrewsOptions& o, const ui::DialogValues& values) {
  // The clamp matches the 12 choices on offer. The percentage is refreshed at the end of this
  // function, so index and percentage agree when it returns.
  o.trimIndex = std::clamp(values.number(breakdlg::kTrimming, o.trimIndex), 0, 11);
  o.lrStatName = values.text(breakdlg::kLrName).substr(0, QuandtAndrewsOptions::kNameChars);
  o.waldStatName = values.text(breakdlg::kWaldName).substr(0, QuandtAndrewsOptions::kNameChars);
  o.varyText = values.text(breakdlg::kVary).substr(0, QuandtAndrewsOptions::kVaryChars);
  o.takeTrimChoice();
}

void chowToDialog(const ChowOptions& o, ui::DialogValues& values) {
  values.setText(breakdlg::kDates, o.dateText.substr(0, ChowOptions::kDateChars));
  values.setText(breakdlg::kChowVaryEdit, o.varyText.substr(0, ChowOptions::kVaryChars));
  values.setNumber(breakdlg::kDateMode, o.dateMode);
  values.setNumber(breakdlg::kConstantOnly, o.constantOnly);
}

// Only the two texts come back. The date mode and the constant-only setting go to the dialog but
// keep their values here.
void chowFromDialog(ChowOptions& o, const ui::DialogValues& values) {
  o.dateText = values.text(breakdlg::kDates).substr(0, ChowOptions::kDateChars);
  o.varyText = values.text(breakdlg::kChowVaryEdit).substr(0, ChowOptions::kVaryChars);
}

}  // namespace tamrix
