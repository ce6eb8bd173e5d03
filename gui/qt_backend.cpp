/*
 * Answers the engine's user interface calls with Qt widgets and the program's own dialogs. Dialog
 * calls turn the opaque owner into a widget, run the dialog and return its answer, the text and
 * alpha-to-number prompts giving nullopt unless it closed with OK. Status texts and cursor shapes
 * may come from a worker thread and are then queued to the interface thread; the dialog calls make
 * no such switch here.
 */
#include "gui/qt_backend.h"

#include <QApplication>

#include "gui/dialogs/alpha_to_num.h"
#include "gui/dialogs/file_chooser.h"
#include "gui/dialogs/message_box.h"
#include "gui/dialogs/modal_run.h"
#include "gui/dialogs/modal_window.h"
#include "gui/dialogs/one_edit.h"
#include "gui/dialogs/request_dialog.h"
#include "gui/dialogs/user_dialogs.h"
#include "gui/native_window.h"
#include "platform/ui/folder_dialog.h"
#include "platform/ui/qt/qt_cursor.h"
#include "platform/ui/qt/qt_text.h"
#include "platform/ui/qt/ui_app.h"
#include "platform/ui/text_prompt.h"

namespace tamrix::gui {
namespace {

StatusLine* theStatusLine = nullptr;

}  // namespace

// The line is not owned: whoever installs it keeps it alive until another line or null takes its
// place.
StatusLine* installStatusLine(StatusLine* line) {
  StatusLine* previous = theStatusLine;
  theStatusLine = line;
  return previous;
}

StatusLine* statusLine() { return theStatusLine; }

QtUiBackend::QtUiBackend() {
  // The program dialogs belong to the foundation, not to an area.
  installUserDialogs();
}

QtUiBackend::~QtUiBackend() = default;

int32_t QtUiBackend::showMessage(const ui::NativeWindow* owner, const ui::MessageRequest& request) {
  return showMessageBox(widgetOf(owner), request.style, request.text, request.repaint, request.boxed);
}

void QtUiBackend::beep() { QApplication::beep(); }

void QtUiBackend::setStatusText(std::string_view text, bool force) {
  // Off the interface thread the call queues itself and returns at once; the second run passes
  // this test and does the work. The queued call holds this backend by pointer.
  if (!ui::isUiThread()) {
    // The text travels by value: the worker's buffer may change meanwhile.
    ui::qt::queueCall([this, shown = std::string(text), force] { setStatusText(shown, force); });
    return;
  }
  // Kept even without a frame line, so statusGiven() also answers while no line is installed.
  statusGiven_ = text;
  if (theStatusLine != nullptr) theStatusLine->setMessage(text, force);
}

void QtUiBackend::pumpEvents(ui::UiEventFilter filter) {
  // The break check paces its drains itself (runtime/break_check.cpp).
  if (ui::qt::UiApp* app = ui::qt::UiApp::instance()) app->pumpEvents(filter);
}

void QtUiBackend::setCursorShape(ui::CursorShape shape) {
  if (ui::isUiThread()) {
    ui::qt::applyCursorShape(shape);
  } else {
    ui::qt::queueCall([shape] { ui::qt::applyCursorShape(shape); });
  }
}

bool QtUiBackend::isMainFrameVisible() const {
  const QWidget* frame = mainFrameWindow();
  return frame != nullptr && frame->isVisible();
}

std::optional<std::string> QtUiBackend::chooseFolder(const ui::FolderRequest& request) {
  return runFolderChooser(widgetOf(request.owner), request.title, request.startFolder);
}

std::optional<std::string> QtUiBackend::promptForText(const ui::TextPromptRequest& request) {
  // The template name has two uses: a known one selects the dialog, an unknown one becomes the
  // window title of the kOneEditTemplate dialog.
  const bool known = findDialogTemplate(request.templateName) != nullptr;
  std::string answer;
  auto dialog =
      std::make_unique<OneEdit>(widgetOf(request.owner), known ? request.templateName : kOneEditTemplate,
                                1400, request.initialText, true, &answer);
  if (!known) dialog->setWindowTitle(ui::qt::toQString(request.templateName));
  // The gui:: is needed: inside the class the plain name finds the member runModalDialog, which
  // hides the free function.
  if (gui::runModalDialog(std::move(dialog), true) != ui::kAnswerOk) return std::nullopt;
  return answer;
}

std::optional<ui::AlphaToNumRequest> QtUiBackend::runAlphaToNumDialog(const ui::AlphaToNumRequest& request) {
  // The dialog writes into this copy, as the request is const; it is dropped when the answer is
  // not OK.
  ui::AlphaToNumRequest answer = request;
  if (gui::runModalDialog(std::make_unique<AlphaToNumDialog>(widgetOf(request.owner), &answer), true) !=
      ui::kAnswerOk) {
    return std::nullopt;
  }
  return answer;
}

ui::DialogAnswer QtUiBackend::runModalDialog(const ui::DialogRequest& request) {
  return runRequestDialog(request, widgetOf(request.owner));
}

ui::FileDialogAnswer QtUiBackend::showFileDialog(const ui::NativeWindow* owner,
                                                 const ui::FileDialogRequest& request) {
  return runFileChooser(widgetOf(owner), request);
}

void QtUiBackend::postCall(std::function<void()> call) { ui::qt::queueCall(std::move(call)); }

void installQtUiBackend() { (void)ui::installUiBackend(std::make_unique<QtUiBackend>()); }

}  // namespace tamrix::gui
