/*
 * Shows a message box whose style comes from a short type word and turns the user's answer into a
 * number. uiPrompt upper-cases the word and styleOfType maps it to a style name; an unknown word
 * raises an error and no box opens.
 */
#include "runtime/ui_prompt.h"

#include <string>

#include "platform/text/code_page.h"
#include "platform/ui/ui_port.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

constexpr int32_t kBadPromptSpecification = 2128;

// The box style of a type word, or empty for a word that names none.
std::string_view styleOfType(std::string_view upperType) {
  if (upperType == "YN") return "MSG_QUESTION_YN";
  if (upperType == "YNC") return "MSG_QUESTION_YNC";
  if (upperType == "OC") return "MSG_EXCLAMATION_OC";
  // An empty word counts as known, so the empty style is left to mean an unlisted word.
  if (upperType.empty() || upperType == "O" || upperType == "E") return "MSG_EXCLAMATION";
  return {};
}

}  // namespace

int32_t uiPrompt(std::string_view text, std::string_view type) {
  std::string upper(type);
  for (char& c : upper) c = static_cast<char>(platform::upperCase1252(static_cast<unsigned char>(c)));
  const std::string_view style = styleOfType(upper);
  if (style.empty()) {
    threadErrorSetWithTexts(kBadPromptSpecification, vstring(),
                            vstring(("\"" + std::string(type) + "\"").c_str()));
    // An OK answer also gives 0, so the pending error is what tells a refused type apart.
    return 0;
  }
  ui::MessageRequest request;
  request.style = style;
  request.text = text;
  request.defaultAnswer = ui::defaultAnswerOf(style);
  request.repaint = true;
  request.boxed = false;
  switch (ui::showMessageBox(nullptr, request)) {
    case ui::kAnswerOk: return 0;
    case ui::kAnswerYes: return 1;
    case ui::kAnswerNo: return 2;
    default: return -1;
  }
}

}  // namespace tamrix
