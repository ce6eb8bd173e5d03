/*
 * Gets the variable list for a test that adds or drops regressors, from the command text or a
 * dialog, once the equation is known to have estimates and a list specification. An empty result
 * can mean a pending or new error, a cancelled dialog or a blank list, and only the error cases
 * leave a thread error. A separate method sets the error for an empty list.
 */
#include <array>
#include <optional>
#include <string>

#include "estimation/eqtests/test_regression.h"
#include "estimation/equation/equation.h"
#include "lang/command/command_processor.h"
#include "platform/text/ascii_case.h"
#include "platform/ui/modal_dialog.h"
#include "platform/ui/text_prompt.h"
#include "runtime/error_codes.h"
#include "runtime/text/command_options.h"
#include "runtime/text/text_helpers.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"

namespace tamrix {
std::string Equation::promptTestVariables(const std::string& text, const char* dialogName, bool /*flag*/,
                                          const std::string& optionText) {
  if (threadErrorPending()) return {};
  if (!estimated_ || estimates_ == nullptr) {
    threadErrorSet(errorcode::kInvalidEstimates);
    return {};
  }
  // Variables can be added to or dropped from a list only.
  if (isFormulaSpecification(specification_)) {
    threadErrorSet(errorcode::kFormulaEquation);
    return {};
  }
  std::string list = trimmedText(text, BlankSet::kSpaceTabLine);
  std::string upperOptions = optionText;
  for (char& ch : upperOptions) ch = textchars::asciiUpper(ch);
  const bool promptWord = upperOptions.find("PROMPT") != std::string::npos;
  // A blank list asks for the dialog even without PROMPT; with PROMPT, a list such as "x y"
  // becomes its initial text.
  const bool prompt = list.empty() || promptWord;
  // The prompt rule reads a full set of option slots.
  std::array<vstring, kCommandOptionSlots> options;
  if (promptWord) options[0] = vstring("PROMPT");
  // Where prompting is not allowed, the trimmed list is returned as it stands, even if empty.
  if (prompt && dialogName != nullptr && interactivePromptAllowed(options.data())) {
    ui::TextPromptRequest request;
    request.templateName = dialogName;
    request.initialText = list;
    const std::optional<std::string> answer = ui::promptForText(request);
    // Cancelling sets no error here.
    if (!answer) return {};
    list = trimmedText(*answer, BlankSet::kSpaceTabLine);
  }
  return list;
}

void Equation::refuseEmptyTestList() {
  threadErrorSet(interactivePromptAllowed(nullptr) && ui::canAskUser() ? errorcode::kSilentStop
                                                                       : errorcode::kIncompleteInBatch);
}

}  // namespace tamrix
