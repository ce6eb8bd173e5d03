#include "lang/program/ui/program_window.h"

#include "lang/program/program.h"
#include "lang/program/program_window_names.h"
#include "output/text/ui/edit_client.h"
#include "platform/sys/file_access.h"
#include "runtime/settings/settings.h"
#include "runtime/thread_error.h"

namespace tamrix {

TProgramWindow::TProgramWindow(std::unique_ptr<Program> program, std::string_view path)
    : TTextEditWindow("PROGRAM", path, 4, program != nullptr ? std::move(program) : std::make_unique<Program>()) {}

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
    if (!platform::replaceFile(path, backup)) backup.clear();
  }
  const int32_t saved = TTextEditWindow::save();
  if (saved == 0 && !backup.empty() && !platform::pathExists(path)) {
    // The user keeps the file under its own name.
    (void)platform::replaceFile(backup, path);
  }
  return saved;
}

void TProgramWindow::onCommand(int32_t id) {
  TTextSubWindow* pane = textPane();
  switch (id) {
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
    default: TTextEditWindow::onCommand(id);
  }
}

TProgramWindow* TProgramWindow::makeEncryptedCopy() {
  Program* shown = program();
  if (shown == nullptr || shown->encrypted()) return nullptr;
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
  auto made = std::make_unique<TProgramWindow>(std::move(program), path);
  TProgramWindow* window = made.get();
  if (gui::openObjectWindow(std::move(made), window->text(), true) == nullptr) return nullptr;
  window->updateCaption();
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
    editor.setFixedFont(editor.isFixedFont());
  }
}

}  // namespace tamrix
