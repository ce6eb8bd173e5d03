#include "gui/dialogs/dialog_window.h"

#include "platform/ui/qt/qt_text.h"

namespace tamrix::gui {

DialogWindow::DialogWindow(std::string_view templateName, QWidget* owner, bool centre)
    : ModalWindow(owner, centre), templateName_(templateName) {
  if (const DialogTemplate* found = findDialogTemplate(templateName)) {
    controls_.build(*this, *found, [this](int32_t id) { onCommand(id); });
    setWindowTitle(ui::qt::toQString(found->title));
    setFixedSize(controls_.clientSize());
  } else {
    setWindowTitle(ui::qt::toQString(templateName));
  }
}

DialogWindow::~DialogWindow() = default;

QWidget* DialogWindow::item(int32_t id) const { return controls_.item(id); }

}  // namespace tamrix::gui
