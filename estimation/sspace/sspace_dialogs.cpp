// The state-space object's Estimate and Forecast dialogs: the values they
// open with and the option words and arguments of their answers.

#include <optional>
#include <string>
#include <vector>

#include "estimation/sspace/sspace_dialogs.h"
#include "estimation/sspace/state_space.h"
#include "objects/keywords/option_words.h"
#include "objects/page.h"
#include "platform/ui/modal_dialog.h"
#include "platform/ui/text_prompt.h"
#include "runtime/error_codes.h"
#include "runtime/text/command_options.h"
#include "runtime/text/text_helpers.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "sets/lists/var_list.h"

namespace tamrix {
namespace {

// False leaves kIncompleteInBatch pending, so a dialog method that returns 0 after it has the
// reason recorded already.
bool mayAsk() {
  if (ui::canAskUser()) return true;
  threadErrorSet(errorcode::kIncompleteInBatch);
  return false;
}

std::string trimmed(const std::string& s) { return std::string(trimmedView(s, BlankSet::kSpaceTab)); }

}  // namespace

// Returns 1 when the estimation was run and left no error pending. A cancelled dialog also returns
// 0, but without raising an error here, so the pending error is what tells a failure from a
// cancel.
int32_t StateSpace::estimationDialog(const ui::NativeWindow* owner) {
  if (threadErrorPending() || !mayAsk()) return 0;
  ui::DialogRequest request;
  request.owner = owner;
  request.templateName = sspacedialog::kEstimateTemplate;
  Page* page = currentPage();
  request.values.setText(sspacedialog::kSample, page != nullptr ? std::string(page->currentSampleText().view()) : "");
  request.values.setNumber(sspacedialog::kMarquardt, method);
  std::string iterations, convergence;
  // The limits are shown as the text they were given in. With a setting repeated in the options,
  // the last non-empty one wins, as the loop goes on overwriting.
  for (const std::string& w : options) {
    if (const std::string_view v = settingValue(w, {"M"_option}); !v.empty()) iterations = v;
    if (const std::string_view v = settingValue(w, {"C"_option}); !v.empty()) convergence = v;
  }
  request.values.setText(sspacedialog::kMaxIterations, iterations);
  request.values.setText(sspacedialog::kConvergence, convergence);
  request.values.setNumber(sspacedialog::kStartFromVectors, 0);
  const ui::DialogAnswer answer = ui::runModalDialog(request);
  if (!answer.confirmed()) return 0;
  std::vector<vstring> words;
  // The group's first button carries the checked index, so kMarquardt is read for both methods and
  // kBHHH is not asked. Marquardt adds no word.
  if (answer.values.number(sspacedialog::kMarquardt, 0) == sspacemethod::kBHHH) words.emplace_back("B");
  const std::string m = trimmed(answer.values.text(sspacedialog::kMaxIterations));
  const std::string c = trimmed(answer.values.text(sspacedialog::kConvergence));
  // A blank field adds no word at all, which leaves the limit to estimate.
  if (!m.empty()) words.emplace_back(optionSettingText("M", m).c_str());
  if (!c.empty()) words.emplace_back(optionSettingText("C", c).c_str());
  // Starting from the estimates puts them into the coefficient vectors.
  if (answer.values.number(sspacedialog::kStartFromVectors, 0) == 1 && estimated) updateCoefficientVectors();
  estimate(words, trimmed(answer.values.text(sspacedialog::kSample)));
  return threadErrorPending() ? 0 : 1;
}

viewObject* StateSpace::waldTestFromMenu() {
  // waldTest is also called when there are no estimates, so that the refusal comes from one place
  // whether the test is asked for by menu or by command.
  if (threadErrorPending()) return nullptr;
  // Without a user to ask, the missing restrictions are the test's error.
  if (!ui::canAskUser() || !requireEstimates()) return waldTest(std::string());
  ui::TextPromptRequest request;
  request.templateName = sspacedialog::kWaldTemplate;
  const std::optional<std::string> restrictions = ui::promptForText(request);
  // Cancelling gives no optional and runs nothing; an empty answer is still passed on to waldTest.
  if (!restrictions) return nullptr;
  return waldTest(*restrictions);
}

// Same contract as estimationDialog: 1 after a forecast without a pending error, 0 after a cancel
// or a failure.
int32_t StateSpace::forecastDialog(const ui::NativeWindow* owner) {
  if (threadErrorPending() || !mayAsk()) return 0;
  ui::DialogRequest request;
  request.owner = owner;
  request.templateName = sspacedialog::kForecastTemplate;
  Page* page = currentPage();
  request.values.setNumber(sspacedialog::kNStep, 0);
  request.values.setText(sspacedialog::kForecastSample,
                         page != nullptr ? std::string(page->currentSampleText().view()) : "");
  request.values.setText(sspacedialog::kNames, "*F");
  request.values.setNumber(sspacedialog::kStandardErrors, 0);
  request.values.setNumber(sspacedialog::kInitialFiltered, 0);
  request.values.setText(sspacedialog::kErrorNames, "");
  const ui::DialogAnswer answer = ui::runModalDialog(request);
  if (!answer.confirmed()) return 0;
  const int32_t kind = answer.values.number(sspacedialog::kNStep, 0);
  std::vector<vstring> words;
  // The index of the radio group becomes the method word: 0 gives M=N, 1 gives M=1 and 2 gives
  // M=S. An unexpected index falls to n-step.
  words.emplace_back(kind == 1 ? "M=1" : kind == 2 ? "M=S" : "M=N");
  // Added whatever the method is, although the choice concerns n-step forecasts.
  if (answer.values.number(sspacedialog::kInitialFiltered, 0) == 1) words.emplace_back("I=S");
  if (answer.values.number(sspacedialog::kStandardErrors, 0) == 1) {
    const std::string errorNames = trimmed(answer.values.text(sspacedialog::kErrorNames));
    // A bare SE asks for the errors under their default names; with names typed in, the word
    // becomes SE= followed by them.
    words.emplace_back(errorNames.empty() ? vstring("SE")
                                          : vstring(optionSettingText("SE", errorNames).c_str()));
  }
  std::string names = trimmed(answer.values.text(sspacedialog::kNames));
  // "*F" is the dialog's way of naming each series after its signal with F.
  if (names == "*F") names.clear();
  // The argument is the sample, then the names after an @: sample "1990 2000" with names "yf"
  // gives "1990 2000 @ yf". Without names the @ is left off as well.
  forecast(trimmed(answer.values.text(sspacedialog::kForecastSample)) + (names.empty() ? "" : " @ " + names), words);
  return threadErrorPending() ? 0 : 1;
}

}  // namespace tamrix
