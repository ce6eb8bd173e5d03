#include "output/text/ui/command_window.h"

#include <QMetaObject>
#include <QPointer>
#include <memory>

#include "lang/brace_replacement.h"
#include "output/text/text_object.h"
#include "output/text/ui/edit_client.h"
#include "platform/ui/ui_port.h"
#include "runtime/program_state.h"

namespace tamrix {
namespace {

QPointer<CommandWindow> theCommandWindow;

// Runs a command from the window; a program that runs keeps the line waiting.
bool runFromCommandWindow(const std::string& command) {
  if (commandProcessorState().programRunning) return false;
  ui::pushBusyCursor();
  // The interpreter's one-line entry joins continued lines and runs them.
  enterTypedLine(vstring(command.c_str()));
  ui::popBusyCursor();
  return true;
}

}  // namespace

CommandWindow::CommandWindow(bool floating)
    : TTextEditWindow("COMMAND", "commandlog.txt", 3, std::make_unique<TextObject>()), floating_(floating) {}

TEditClient* CommandWindow::editor() const {
  TTextSubWindow* pane = textPane();
  return pane != nullptr ? &pane->editor() : nullptr;
}

void CommandWindow::updateCaption() { applyCaption("COMMAND"); }

void CommandWindow::toggleDocking() {
  // The pane, and with it the text and the history, stays.
  floating_ = !floating_;
  if (TEditClient* e = editor()) e->scrollToEnd();
}

void CommandWindow::requestToggle() {
  // Queued, so that the key that asked has finished with the window.
  QPointer<CommandWindow> self(this);
  QMetaObject::invokeMethod(
      this, [self] {
        if (self != nullptr) self->toggleDocking();
      },
      Qt::QueuedConnection);
}

bool CommandWindow::onCloseRequest() {
  // A floating window docks instead of closing; the docked one stays.
  if (floating_) toggleDocking();
  return false;
}

CommandWindow* createCommandWindow(bool floating) {
  if (theCommandWindow != nullptr) return theCommandWindow;
  auto made = std::make_unique<CommandWindow>(floating);
  CommandWindow* window = made.get();
  if (gui::openObjectWindow(std::move(made), window->text(), true) == nullptr) return nullptr;
  theCommandWindow = window;
  if (TEditClient* e = window->editor()) {
    e->setCommandRunner(runFromCommandWindow);
    QPointer<CommandWindow> self(window);
    e->setDockingToggle([self] {
      if (self != nullptr) self->requestToggle();
    });
  }
  return window;
}

CommandWindow* commandWindow() { return theCommandWindow; }

}  // namespace tamrix
