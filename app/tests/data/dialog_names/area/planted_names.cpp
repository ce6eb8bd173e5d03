// Planted asks for the scanner of dialog names: each form the product code
// uses, with names that exist and names that do not.
#include "area/planted_names.h"

namespace tamrix {
namespace {
constexpr const char* kLocalStyle = "PLANTED_STYLE";
}  // namespace

void plantedAsks(bool first) {
  ui::DialogRequest request;
  request.templateName = "PLANTED_LITERAL";
  namespace d = planted;
  request.templateName = first ? d::kHeaderTemplate : planted::kOtherTemplate;
  (void)ui::messageBox(kLocalStyle, "text");
  (void)ui::messageBoxFor(nullptr, first ? "MSG_ERROR" : "PLANTED_BRANCH", "text");
  ui::TextPromptRequest prompt;
  prompt.templateName = "PLANTED_PROMPT";  // a prompt falls back to one line
  // request.templateName = "PLANTED_IN_A_COMMENT";
  std::string held = "PLANTED_HELD";
  request.templateName = held;
}

class PlantedDialog final : public gui::DialogWindow {
 public:
  PlantedDialog() : DialogWindow("PLANTED_WINDOW", nullptr) {}
};
}  // namespace tamrix
