#include <array>
#include <optional>
#include <string>

#include "estimation/equation/equation.h"
#include "lang/command/command_processor.h"
#include "platform/ui/text_prompt.h"
#include "runtime/text/command_options.h"
#include "runtime/text/text_helpers.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

constexpr int32_t kInvalidEstimatesError = 53;
constexpr int32_t kFormulaEquationError = 95;

bool hasTopLevelEquals(std::string_view text) {
  int32_t depth = 0;
  for (const char ch : text) {
    if (ch == '(') ++depth;
    if (ch == ')') --depth;
    if (depth == 0 && ch == '=') return true;
  }
  return false;
}

}  // namespace

std::string Equation::promptTestVariables(const std::string& text, const char* dialogName, bool /*flag*/,
                                          const std::string& optionText) {
  if (threadErrorPending()) return {};
  if (!estimated_ || estimates_ == nullptr) {
    threadErrorSet(kInvalidEstimatesError);
    return {};
  }
  // Variables can be added to or dropped from a list only.
  if (hasTopLevelEquals(specification_)) {
    threadErrorSet(kFormulaEquationError);
    return {};
  }
  std::string list = trimmedText(text, BlankSet::kSpaceTabLine);
  std::string upperOptions = optionText;
  for (char& ch : upperOptions) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  const bool prompt = list.empty() || upperOptions.find("PROMPT") != std::string::npos;
  // The prompt check reads a whole option list.
  std::array<vstring, kCommandOptionSlots> options;
  options[0] = vstring(optionText.c_str());
  if (prompt && dialogName != nullptr && interactivePromptAllowed(options.data())) {
    ui::TextPromptRequest request;
    request.templateName = dialogName;
    request.initialText = list;
    const std::optional<std::string> answer = ui::promptForText(request);
    if (!answer) return {};
    list = trimmedText(*answer, BlankSet::kSpaceTabLine);
  }
  return list;
}

}  // namespace tamrix
