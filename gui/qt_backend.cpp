#include "gui/qt_backend.h"

#include <QApplication>
#include <QMainWindow>
#include <QStatusBar>
#include <QTimer>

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

// A status text shown sooner than this after the last is held back and
// shown by a timer, unless forced.
constexpr auto kStatusPacing = std::chrono::milliseconds(50);

}  // namespace

QtUiBackend::QtUiBackend() : statusTimer_(std::make_unique<QTimer>()) {
  statusTimer_->setSingleShot(true);
  QObject::connect(statusTimer_.get(), &QTimer::timeout, [this] { showStatusNow(); });
  // The program dialogs belong to the foundation, not to an area.
  installUserDialogs();
}

QtUiBackend::~QtUiBackend() = default;

int32_t QtUiBackend::showMessage(const ui::NativeWindow* owner, const ui::MessageRequest& request) {
  return showMessageBox(widgetOf(owner), request.style, request.text, request.repaint, request.boxed);
}

void QtUiBackend::beep() { QApplication::beep(); }

void QtUiBackend::setStatusText(std::string_view text, bool force) {
  if (!ui::isUiThread()) {
    ui::qt::queueCall([this, shown = std::string(text), force] { setStatusText(shown, force); });
    return;
  }
  statusWaiting_ = text;
  const auto now = std::chrono::steady_clock::now();
  if (force || (now - statusPainted_ >= kStatusPacing && statusWaiting_ != statusShown_)) {
    statusTimer_->stop();
    showStatusNow();
  } else if (!statusTimer_->isActive()) {
    statusTimer_->start(static_cast<int>(kStatusPacing.count()));
  }
}

void QtUiBackend::showStatusNow() {
  statusShown_ = statusWaiting_;
  statusPainted_ = std::chrono::steady_clock::now();
  if (auto* frame = qobject_cast<QMainWindow*>(mainFrameWindow())) {
    frame->statusBar()->showMessage(ui::qt::toQString(statusShown_));
  }
}

void QtUiBackend::pumpEvents(ui::UiEventFilter filter) {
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
  const bool known = findDialogTemplate(request.templateName) != nullptr;
  std::string answer;
  auto dialog =
      std::make_unique<OneEdit>(widgetOf(request.owner), known ? request.templateName : kOneEditTemplate,
                                1400, request.initialText, true, &answer);
  if (!known) dialog->setWindowTitle(ui::qt::toQString(request.templateName));
  if (gui::runModalDialog(std::move(dialog), true) != ui::kAnswerOk) return std::nullopt;
  return answer;
}

std::optional<ui::AlphaToNumRequest> QtUiBackend::runAlphaToNumDialog(const ui::AlphaToNumRequest& request) {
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
