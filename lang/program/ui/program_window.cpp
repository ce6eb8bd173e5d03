/*
 * Builds the editor window of a program on top of a general text window and ties it to menus,
 * settings and files. openProgramWindow is the way in: it makes the window, hands it to the gui
 * layer, then sets the caption and connects the right-button menu. Commands arrive at onCommand,
 * which acts on the editor pane or passes them on to the base class.
 */
#include "lang/program/ui/program_window.h"

#include "gui/menus/menu_table.h"
#include "gui/menus/popup_menu.h"
#include "gui/windows/command_bars.h"
#include "gui/windows/frame_state.h"
#include "lang/program/program.h"
#include "lang/program/program_window_names.h"
#include "output/text/ui/edit_client.h"
#include "platform/sys/file_access.h"
#include "runtime/settings/settings.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

// Tabs give the depth and separate the fields: kind, command id, label. The name after MENU has to
// equal kProgramPopupName, since programWindowPopup looks the bar up by it, and ids 6648 to 6650
// have to match the constants that onCommand switches on.
constexpr const char* kPopupText =
    "MENU\tProgWindow-RButton-143\n"
    "\tPOPUP\tProgram\n"
    "\t\tITEM\t228\tR&un...\n"
    "\t\tSEPARATOR\n"
    "\t\tITEM\t24321\t&Undo\n"
    "\t\tSEPARATOR\n"
    "\t\tITEM\t24322\tCu&t\n"
    "\t\tITEM\t24323\t&Copy\n"
    "\t\tITEM\t24324\t&Paste\n"
    "\t\tITEM\t24325\t&Delete\n"
    "\t\tSEPARATOR\n"
    "\t\tITEM\t6648\tCo&mment Selection\n"
    "\t\tITEM\t6649\tUncomm&ent Selection\n"
    "\t\tITEM\t6650\tForm&at Selection\n"
    "\t\tSEPARATOR\n"
    "\t\tITEM\t24351\t&Find...\n"
    "\t\tITEM\t24352\t&Replace...\n"
    "\t\tITEM\t24353\t&Next\n"
    "\t\tSEPARATOR\n"
    "\t\tITEM\t225\t&Insert Text File...\n";

}  // namespace

const gui::MenuItem* programWindowPopup() {
  // An empty answer counts as success. The static keeps the first outcome, so a failed
  // registration is not tried again and later calls give null.
  static const bool registered = gui::registerMenuResource(kPopupText).empty();
  if (!registered) return nullptr;
  const gui::MenuBar* bar = gui::findMenuBar(kProgramPopupName);
  return bar != nullptr && !bar->popups.empty() ? &bar->popups.front() : nullptr;
}

namespace {

Program* activeChildProgram() {
  auto* window = dynamic_cast<TProgramWindow*>(gui::frameState().activeChild);
  return window != nullptr ? window->program() : nullptr;
}

}  // namespace

TProgramWindow::TProgramWindow(std::unique_ptr<Program> program, std::string_view path)
    : TTextEditWindow("PROGRAM", path, 4, program != nullptr ? std::move(program) : std::make_unique<Program>()) {
  // The Run Program dialog starts with the program of the window in front.
  (void)installActiveProgramSource(&activeChildProgram);
  // Run, Print, Save, SaveAs and the editing commands.
  setDefaultButtonBar(gui::standaloneBar(programcommand::kBar));
}

Program* TProgramWindow::program() const { return dynamic_cast<Program*>(text()); }

void TProgramWindow::updateCaption() {
  applyCaption(programCaption("PROGRAM", isUntitled() ? std::string_view() : name().view(), false));
}

int32_t TProgramWindow::save() {
  if (isUntitled()) return TTextEditWindow::save();
  const std::string path(name().view());
  std::string backup;
  if (globalSettings().backupProgram != 0 && platform::pathExists(path)) {
    backup = backupNameOf(path);
    platform::removeFile(backup);
    // backup stays set only if the rename worked, so the restore below runs when there is
    // something to bring back.
    if (!platform::replaceFile(path, backup)) backup.clear();
  }
  const int32_t saved = TTextEditWindow::save();
  // A result of 0 counts as failure. The backup returns only if nothing stands under the path, so
  // a file that the failed save did write is left in place.
  if (saved == 0 && !backup.empty() && !platform::pathExists(path)) {
    // The user keeps the file under its own name.
    (void)platform::replaceFile(backup, path);
  }
  return saved;
}

void TProgramWindow::onCommand(int32_t id) {
  TTextSubWindow* pane = textPane();
  switch (id) {
    // The three block commands return even without a pane or with a protected one, so they do not
    // reach the editor or the base class by another way.
    case programcommand::kComment:
      if (pane != nullptr && !pane->isProtected()) pane->editor().commentBlock();
      return;
    case programcommand::kUncomment:
      if (pane != nullptr && !pane->isProtected()) pane->editor().uncommentBlock();
      return;
    case programcommand::kFormat:
      if (pane != nullptr && !pane->isProtected()) (void)pane->editor().formatBlock();
      return;
    case programcommand::kEncryptedCopy: (void)makeEncryptedCopy(); return;
    default:
      // The editor's own commands of the right-button menu.
      if (pane != nullptr && pane->editor().onCommand(id)) return;
      TTextEditWindow::onCommand(id);
  }
}

TProgramWindow* TProgramWindow::makeEncryptedCopy() {
  Program* shown = program();
  if (shown == nullptr || shown->encrypted()) return nullptr;
  // Edits still held by the pane go into the program first; otherwise the copy would be taken from
  // older text.
  if (TTextSubWindow* pane = textPane()) (void)pane->commitEdits(false);
  auto copy = std::make_unique<Program>();
  copy->appendBuffer(shown->view());
  Program* made = copy.get();
  TProgramWindow* window = openProgramWindow(std::move(copy), "");
  // Marked once its window shows it, so that saving writes it encrypted.
  made->markEncrypted();
  return window;
}

TProgramWindow* openProgramWindow(std::unique_ptr<Program> program, std::string_view path) {
  // A program opened from a file is known by its path, as one read by RUN is.
  if (program != nullptr && program->programName().empty() && !path.empty()) program->setProgramName(path);
  auto made = std::make_unique<TProgramWindow>(std::move(program), path);
  TProgramWindow* window = made.get();
  if (gui::openObjectWindow(std::move(made), window->text(), true) == nullptr) return nullptr;
  window->updateCaption();
  if (TTextSubWindow* pane = window->textPane()) {
    TEditClient& editor = pane->editor();
    editor.setContextMenuPolicy(Qt::CustomContextMenu);
    // The editor is the context object as well as the sender, so the connection ends with it and
    // the captured reference is not used afterwards. The point arrives in the editor's own
    // coordinates, hence the mapping.
    QObject::connect(&editor, &QWidget::customContextMenuRequested, &editor, [window, &editor](const QPoint& at) {
      (void)gui::showPopupMenu(programWindowPopup(), editor.mapToGlobal(at), window);
    });
  }
  return window;
}

TMessageLogWindow* openProgramLogWindow(Program& program) {
  const std::string name = program.programName().empty() ? std::string("UNTITLED") : program.programName();
  return openMessageLogWindow(program.messageLog(), "Program Log", programLogFileName(name));
}

void applyEditorOptions() {
  for (gui::TBaseWindow* w : gui::openWindows()) {
    auto* window = dynamic_cast<TProgramWindow*>(w);
    if (window == nullptr || window->textPane() == nullptr) continue;
    TEditClient& editor = window->textPane()->editor();
    editor.setColoring(globalSettings().programColoring != 0);
    editor.setLineWrapMode(globalSettings().programWordWrap != 0 ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
    // Fixed font is a choice of the single editor and not a setting, so its present value is
    // handed back unchanged.
    editor.setFixedFont(editor.isFixedFont());
  }
}

}  // namespace tamrix
