#include "gui/dialogs/scripted_dialogs.h"

#include <QCoreApplication>
#include <QKeyEvent>

#include "gui/dialogs/modal_window.h"

namespace tamrix::gui {

ScriptedDialog::ScriptedDialog(std::string name, std::vector<std::pair<int32_t, std::string>> fields,
                               int32_t button, std::function<void(ModalWindow&)> inspect)
    : name(std::move(name)), fields(std::move(fields)), button(button), inspect(std::move(inspect)) {}
ScriptedDialog::ScriptedDialog(const ScriptedDialog& other) = default;
ScriptedDialog::ScriptedDialog(ScriptedDialog&& other) noexcept = default;
ScriptedDialog& ScriptedDialog::operator=(const ScriptedDialog& other) = default;
ScriptedDialog& ScriptedDialog::operator=(ScriptedDialog&& other) noexcept = default;
ScriptedDialog::~ScriptedDialog() = default;

void ScriptedDialogs::expect(ScriptedDialog dialog) { script_.push_back(std::move(dialog)); }

ScriptedDialogs::ScriptedDialogs()
    : previous_(installModalRunner([this](ModalWindow& dialog) { return run(dialog); })) {}

ScriptedDialogs::~ScriptedDialogs() { (void)installModalRunner(std::move(previous_)); }

int32_t ScriptedDialogs::run(ModalWindow& dialog) {
  // Shown as a modal run shows it, which initialises it: what its pages do
  // as they show (a sheet's page that refreshes from its controls) runs in
  // the order the user's run has, before the fields are filled. Not on
  // the screen, so that no window loses the focus to it.
  dialog.setAttribute(Qt::WA_DontShowOnScreen);
  dialog.show();
  const int32_t result = answer(dialog);
  dialog.hide();
  return result;
}

int32_t ScriptedDialogs::answer(ModalWindow& dialog) {
  dialog.initialise();
  seen_.push_back(dialog.scriptName());
  if (script_.empty() || script_.front().name != dialog.scriptName()) {
    unexpected_.push_back(dialog.describe());
    return 2;
  }
  ScriptedDialog next = std::move(script_.front());
  script_.pop_front();
  dialog.reopen();
  for (const auto& [id, text] : next.fields) {
    if (!dialog.fillItem(id, text))
      unexpected_.push_back(dialog.describe() + " (no field " + std::to_string(id) + ")");
    // A field can end the dialog by itself (a type that is no file type).
    if (dialog.hasEnded()) return dialog.result();
  }
  if (next.inspect) next.inspect(dialog);
  dialog.setResult(-1);
  if (next.button == kPressEscape) {
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(&dialog, &escape);
  } else if (!dialog.clickButton(next.button)) {
    unexpected_.push_back(dialog.describe() + " (no button " + std::to_string(next.button) + ")");
    return 2;
  }
  if (!dialog.hasEnded()) {
    unexpected_.push_back(dialog.describe() + " (stayed open after button " + std::to_string(next.button) +
                          ")");
    return 2;
  }
  return dialog.result();
}

}  // namespace tamrix::gui
