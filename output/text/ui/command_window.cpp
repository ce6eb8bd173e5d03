#include "output/text/ui/command_window.h"

#include <QMdiSubWindow>
#include <QMetaObject>
#include <QPointer>
#include <QTextCursor>
#include <QTimer>
#include <algorithm>
#include <memory>

#include "database/db_engine_host.h"
#include "gui/dialogs/dialog_window.h"
#include "gui/dialogs/modal_run.h"
#include "gui/windows/frame_state.h"
#include "lang/command/object_location.h"
#include "lang/program/brace_replacement.h"
#include "output/text/text_object.h"
#include "output/text/ui/edit_client.h"
#include "platform/ui/qt/qt_text.h"
#include "platform/ui/ui_port.h"
#include "runtime/program_state.h"
#include "runtime/settings/settings.h"
#include "runtime/settings/settings_keys.h"
#include "runtime/settings/settings_store.h"
#include "runtime/thread_error.h"
#include "workfile/ui/workfile_window.h"

namespace tamrix {
namespace {

QPointer<CommandWindow> theCommandWindow;

// A database warning becomes a line at the end of the command window's
// text, the caret left where the user has it; without the window, the
// status line shows it.
void warningToCommandWindow(std::string_view line) {
  TEditClient* editor = theCommandWindow != nullptr ? theCommandWindow->editor() : nullptr;
  if (editor == nullptr) {
    ui::setStatusText(line);
    return;
  }
  QTextCursor end(editor->document());
  end.movePosition(QTextCursor::End);
  if (!end.atBlockStart()) end.insertText(QStringLiteral("\n"));
  end.insertText(ui::qt::toQString(line) + QStringLiteral("\n"));
}

// The keyboard focus back in the command window's editor, with the command
// window the current one, so that the next line typed goes there.
void focusCommandEditor() {
  CommandWindow* window = theCommandWindow;
  TEditClient* editor = window != nullptr ? window->editor() : nullptr;
  if (editor == nullptr) return;
  if (!editor->isActiveWindow()) editor->activateWindow();
  editor->setFocus(Qt::OtherFocusReason);
  gui::setCurrentObjectWindow(window);
}

// Runs a command from the window; a program that runs keeps the line waiting.
// Whatever window the command opened or raised, the focus stays with the
// command window unless the user chose to leave it with the object windows;
// a window that activates itself from a posted event is overtaken by the
// queued call.
bool runFromCommandWindow(const std::string& command) {
  if (commandProcessorState().programRunning) return false;
  ui::pushBusyCursor();
  // The interpreter's one-line entry joins continued lines and runs them.
  enterTypedLine(vstring(command.c_str()));
  ui::popBusyCursor();
  if (globalSettings().commandFocus != 0 && theCommandWindow != nullptr) {
    focusCommandEditor();
    QTimer::singleShot(0, theCommandWindow.data(), focusCommandEditor);
  }
  return true;
}

using gui::ControlKind;

constexpr gui::ControlTemplate kSaveChoiceControls[] = {
    {commandsave::kCommands, ControlKind::RadioButton, "Save &Commands as ", {10, 10, 220, 10}, gui::kGroupStart},
    {commandsave::kWorkfile, ControlKind::RadioButton, "Save &Workfile as ", {10, 26, 220, 10}},
    {1, ControlKind::DefaultButton, "OK", {66, 46, 50, 14}},
    {2, ControlKind::Button, "Cancel", {124, 46, 50, 14}},
};
constexpr gui::DialogTemplate kSaveChoiceTemplate{"SAVE_CWIN", "Save", {240, 68}, "MS Shell Dlg", 8,
                                                  kSaveChoiceControls};
const gui::DialogTemplateRegistration kSaveChoiceRegistered{kSaveChoiceTemplate};

constexpr gui::ControlTemplate kSaveAsChoiceControls[] = {
    {commandsave::kCommands, ControlKind::RadioButton, "Save &Command Log", {10, 10, 220, 10}, gui::kGroupStart},
    {commandsave::kWorkfile, ControlKind::RadioButton, "Save Active &Workfile", {10, 26, 220, 10}},
    {1, ControlKind::DefaultButton, "OK", {66, 46, 50, 14}},
    {2, ControlKind::Button, "Cancel", {124, 46, 50, 14}},
};
constexpr gui::DialogTemplate kSaveAsChoiceTemplate{"SAVEAS_CWIN", "Save As", {240, 68}, "MS Shell Dlg", 8,
                                                    kSaveAsChoiceControls};
const gui::DialogTemplateRegistration kSaveAsChoiceRegistered{kSaveAsChoiceTemplate};

std::string fileNamePart(std::string_view path) {
  const size_t slash = path.find_last_of('/');
  return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

// Which of the two to save: the commands (0) or the workfile (1, the first
// choice).
class SaveChoiceDialog final : public gui::DialogWindow {
 public:
  SaveChoiceDialog(bool saveAs, std::string commandsFile, std::string workfileFile, int32_t* choice)
      : DialogWindow(saveAs ? "SAVEAS_CWIN" : "SAVE_CWIN", nullptr),
        saveAs_(saveAs),
        commandsFile_(std::move(commandsFile)),
        workfileFile_(std::move(workfileFile)),
        choice_(choice) {}

 protected:
  void onInitialise() override {
    DialogWindow::onInitialise();
    if (!saveAs_) {
      setItemText(commandsave::kCommands, "Save &Commands as " + commandsFile_);
      setItemText(commandsave::kWorkfile, "Save &Workfile as " + workfileFile_);
    }
  }
  bool exchangeData(bool save) override {
    controls().exchangeRadio(save, commandsave::kCommands, *choice_);
    return true;
  }

 private:
  bool saveAs_;
  std::string commandsFile_;
  std::string workfileFile_;
  int32_t* choice_;
};

}  // namespace

gui::Rect floatingCommandRect(gui::Rect stored, const FloatingCommandMeasures& m) {
  const int32_t chrome = m.captionHeight + 2 * m.frameBorder + m.toolbarHeight;
  gui::Rect r = stored;
  if (r.width < 150 || r.height < chrome + 10) {
    r.width = 360;
    r.x = m.client.width - 362;
    r.y = 1;
    r.height = chrome + std::max(50, 5 * m.fontHeight);
  }
  if (!m.frameIconic) {
    r.width = std::min(r.width, m.client.width);
    r.height = std::min(r.height, m.client.height);
    r.x = std::max(0, std::min(r.x, m.client.width - r.width));
    r.y = std::max(0, std::min(r.y, m.client.height - r.height));
  }
  return r;
}

CommandWindow::CommandWindow(bool floating)
    : TTextEditWindow("COMMAND", "commandlog.txt", 3, std::make_unique<TextObject>()), floating_(floating) {}

TEditClient* CommandWindow::editor() const {
  TTextSubWindow* pane = textPane();
  return pane != nullptr ? &pane->editor() : nullptr;
}

void CommandWindow::updateCaption() { applyCaption("COMMAND"); }

void CommandWindow::onCommand(int32_t id) {
  if (id == kCommandListCompletion) {
    if (TEditClient* e = editor()) e->completeAtCaret(true);
    return;
  }
  TTextEditWindow::onCommand(id);
}

int32_t CommandWindow::save() { return saveWithChoice(false); }

int32_t CommandWindow::saveAs() { return saveWithChoice(true); }

int32_t CommandWindow::saveWithChoice(bool asked) {
  workbook* book = activeWorkbook();
  gui::TWFWindow* workfileWindow = book != nullptr ? gui::findWorkfileWindow(*book) : nullptr;
  if (workfileWindow != nullptr) {
    int32_t choice = 1;
    const int32_t answer = gui::runModalDialog(std::make_unique<SaveChoiceDialog>(
        asked, fileNamePart(name().view()), fileNamePart(workfileWindow->name().view()), &choice));
    if (answer != ui::kAnswerOk) return 0;
    if (choice == 1) return asked ? workfileWindow->saveAs() : workfileWindow->save();
  }
  // The control holds the text: all of it goes to the file.
  if (TTextSubWindow* pane = textPane()) (void)pane->commitEdits(true);
  return asked ? TTextEditWindow::saveAs() : TTextEditWindow::save();
}

void CommandWindow::saveSettings() const {
  SettingsStore store(globalSettings());
  using namespace commandwindowkey;
  bool written = store.writeInt(settingssection::kPosition, kFloating, floating_ ? 1 : 0);
  const QMdiSubWindow* sub = subWindow();
  if (floating_ && sub != nullptr) {
    const QRect at = sub->geometry();
    written = written && store.writeInt(settingssection::kPosition, kLeft, at.x()) &&
              store.writeInt(settingssection::kPosition, kTop, at.y()) &&
              store.writeInt(settingssection::kPosition, kWidth, at.width()) &&
              store.writeInt(settingssection::kPosition, kHeight, at.height());
  }
  // The docked height is the frame's to keep ("EdVirt").
  if (!written) threadErrorClear();
}

void CommandWindow::applyFloatingGeometry() {
  QMdiSubWindow* sub = subWindow();
  if (!floating_ || sub == nullptr) return;
  const SettingsStore store(globalSettings());
  using namespace commandwindowkey;
  const gui::Rect stored{store.readInt(settingssection::kPosition, kLeft, 0),
                         store.readInt(settingssection::kPosition, kTop, 0),
                         store.readInt(settingssection::kPosition, kWidth, 0),
                         store.readInt(settingssection::kPosition, kHeight, 0)};
  const gui::PlacementMetrics& frame = gui::frameState().metrics;
  FloatingCommandMeasures m;
  m.client = frame.frameClient;
  m.frameIconic = frame.frameIconic;
  m.captionHeight = frame.captionHeight;
  m.frameBorder = frame.sizingFrameHeight;
  m.toolbarHeight = barHeight();
  if (const TEditClient* e = editor()) m.fontHeight = e->fontMetrics().height();
  const gui::Rect r = floatingCommandRect(stored, m);
  sub->setGeometry(r.x, r.y, r.width, r.height);
}

void CommandWindow::toggleDocking() {
  // What the window is now goes to the settings first; the pane, and with
  // it the text and the history, stays.
  saveSettings();
  floating_ = !floating_;
  applyFloatingGeometry();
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
  (void)installDatabaseWarningSink(warningToCommandWindow);
  window->applyFloatingGeometry();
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
