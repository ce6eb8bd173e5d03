#include "gui/dialogs/one_edit.h"

#include <array>
#include <cstdlib>
#include <deque>

#include "gui/dialogs/modal_run.h"
#include "platform/ui/ui_port.h"
#include "runtime/text/text_helpers.h"
#include "runtime/text/vstring.h"

namespace tamrix::gui {
namespace {

constexpr int32_t kPromptCapacity = 1400;

constexpr ControlTemplate kOneEditControls[] = {
    {kOneEditMessageId, ControlKind::Static, "", {7, 7, 226, 10}},
    {kOneEditFieldId, ControlKind::Edit, "", {7, 20, 226, 12}},
    {1, ControlKind::DefaultButton, "OK", {126, 40, 50, 14}},
    {2, ControlKind::Button, "Cancel", {183, 40, 50, 14}},
};
constexpr DialogTemplate kOneEditTemplateTable{kOneEditTemplate, "", {240, 61},
                                               "MS Shell Dlg",   8,  kOneEditControls};
const DialogTemplateRegistration kOneEditRegistered{kOneEditTemplateTable};

constexpr ControlTemplate kLagSpecControls[] = {
    {-1, ControlKind::Static, "Lags to include:", {7, 9, 60, 10}},
    {kOneEditFieldId, ControlKind::Edit, "", {70, 7, 50, 12}},
    {1, ControlKind::DefaultButton, "OK", {14, 28, 50, 14}},
    {2, ControlKind::Button, "Cancel", {70, 28, 50, 14}},
};
constexpr DialogTemplate kLagSpecTemplate{"LagSpec", "Lag Specification", {134, 49}, "MS Shell Dlg",
                                          8,         kLagSpecControls};
const DialogTemplateRegistration kLagSpecRegistered{kLagSpecTemplate};

// The program's named one-field prompts: each has its title and its label
// over the field, as the prompts of its templates above.
struct NamedPrompt {
  const char* name;
  const char* title;
  const char* label;
};
constexpr NamedPrompt kNamedPrompts[] = {
    {"OBJ_SHOW", "Show", "Object names to display:"},
    {"Series", "Series Name", "Series name:"},
    {"SeriesList", "Series List", "List of series, groups, and/or series expressions:"},
    {"ROWINIT", "Vector Length", "Number of rows:"},
    {"Lags", "Lag Specification", "Lags to include:"},
    {"WF_PageRename", "Page Name", "New name for the page:"},
    {"DB_RenameDB", "Database Name", "Name for database:"},
};

std::string inNameCase(std::string_view text) {
  vstring cased;
  cased.assignView(text);
  cased.applyNameCase(false);
  return std::string(cased.view());
}

}  // namespace

void registerNamedPrompts() {
  static const bool registered = [] {
    static std::deque<std::array<ControlTemplate, 4>> controls;
    static std::deque<DialogTemplate> templates;
    for (const NamedPrompt& prompt : kNamedPrompts) {
      // Already registered by the subsystem that owns it: that one stays.
      if (findDialogTemplate(prompt.name) != nullptr) continue;
      controls.push_back({ControlTemplate{-1, ControlKind::Static, prompt.label, {7, 7, 226, 10}},
                          ControlTemplate{kOneEditFieldId, ControlKind::Edit, "", {7, 20, 226, 12}},
                          ControlTemplate{1, ControlKind::DefaultButton, "OK", {126, 40, 50, 14}},
                          ControlTemplate{2, ControlKind::Button, "Cancel", {183, 40, 50, 14}}});
      registerDialogTemplate(templates.emplace_back(
          DialogTemplate{prompt.name, prompt.title, {240, 61}, "MS Shell Dlg", 8, controls.back()}));
    }
    return true;
  }();
  (void)registered;
}


OneEdit::OneEdit(QWidget* owner, std::string_view templateName, int32_t capacity,
                 std::string_view initialText, bool keepCase, std::string* answer)
    : DialogWindow(templateName, owner),
      capacity_(capacity),
      text_(keepCase ? std::string(initialText) : inNameCase(initialText)),
      answer_(answer) {}

bool OneEdit::exchangeData(bool save) {
  controls().exchangeLimitedText(save, kOneEditFieldId, text_, capacity_);
  if (save && answer_ != nullptr) *answer_ = text_;
  return true;
}

void OneEdit::onCommand(int32_t id) {
  if (id == ui::kAnswerYes || id == ui::kAnswerYesToAll || id == ui::kAnswerNo) {
    (void)exchangeData(true);
    done(id);
    return;
  }
  DialogWindow::onCommand(id);
}

OneEditMsg::OneEditMsg(QWidget* owner, std::string_view templateName, int32_t capacity,
                       std::string_view initialText, bool keepCase, std::string* answer,
                       std::string_view message)
    : OneEdit(owner, templateName, capacity, initialText, keepCase, answer), message_(message) {}

void OneEditMsg::onInitialise() {
  OneEdit::onInitialise();
  setItemText(kOneEditMessageId, message_);
}

int32_t promptForText(std::string_view templateName, std::string& text, bool keepCase, QWidget* owner,
                      bool emptyMeansCancel) {
  std::string answer;
  const int32_t result = runModalDialog(
      std::make_unique<OneEdit>(owner, templateName, kPromptCapacity, text, keepCase, &answer), true);
  if (emptyMeansCancel && answer.empty()) return ui::kAnswerCancel;
  if (result == ui::kAnswerOk || result == ui::kAnswerYes)
    text = keepCase ? answer : asciiUpperOutsideQuotes(answer);
  return result;
}

int32_t promptForLagSpec(int32_t& lags, QWidget* owner) {
  std::string text = std::to_string(lags);
  if (promptForText("LagSpec", text, false, owner, true) != ui::kAnswerOk) return 0;
  lags = std::atoi(text.c_str());
  return 1;
}

}  // namespace tamrix::gui
