#include "platform/ui/qt/ui_app.h"

#include <QApplication>
#include <QEventLoop>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QMetaObject>
#include <QObject>
#include <clocale>

#include "platform/ui/qt/event_translation.h"
#include "platform/ui/ui_port.h"

namespace tamrix::ui::qt {
namespace {

UiApp* theApp = nullptr;

bool showsActivity(const QEvent* event) {
  switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::Shortcut:
      return true;
    case QEvent::MouseButtonPress:
      return static_cast<const QMouseEvent*>(event)->button() == Qt::MiddleButton;
    default:
      return false;
  }
}

// A key typed with Alt that no menu or mnemonic took (those run as
// shortcuts before the key is sent): a letter or digit of it is no text to
// type, as a window that answers Alt keys only through mnemonics expects.
bool isUntakenAltKey(const QEvent* event) {
  if (event->type() != QEvent::KeyPress) return false;
  const auto* key = static_cast<const QKeyEvent*>(event);
  const Qt::KeyboardModifiers mods = key->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier);
  if (mods != Qt::AltModifier) return false;
  const int k = key->key();
  return (k >= Qt::Key_A && k <= Qt::Key_Z) || (k >= Qt::Key_0 && k <= Qt::Key_9);
}

}  // namespace

class UiApp::Filter final : public QObject {
 public:
  bool eventFilter(QObject* target, QEvent* event) override {
    // A spontaneous event reaches the filter once for each object it passes;
    // noting the first is enough.
    if (activityNote_ != nullptr && event->spontaneous() && showsActivity(event)) activityNote_();
    if (isUntakenAltKey(event) && QApplication::activePopupWidget() == nullptr) {
      beep();
      return true;
    }
    // A modal dialog or a popup menu the work itself opened asks the user
    // something: it takes its input, and the toolkit keeps that input from
    // other windows.
    const bool busy = busyFilter_ != nullptr && busyCursorDepth() > 0 && QApplication::activeModalWidget() == nullptr &&
                      QApplication::activePopupWidget() == nullptr;
    const UiEventFilter filter = pumpFilter_ != nullptr ? pumpFilter_ : busy ? busyFilter_ : nullptr;
    if (filter == nullptr) return false;
    const std::optional<UiEvent> seen = translateEvent(target, event);
    return seen && shouldDropEvent(*seen, filter);
  }

  UiEventFilter pumpFilter_ = nullptr;
  UiEventFilter busyFilter_ = nullptr;
  ActivityNote activityNote_ = nullptr;
};

UiApp::UiApp(int& argc, char** argv)
    : application_(std::make_unique<QApplication>(argc, argv)), filter_(std::make_unique<Filter>()) {
  // The toolkit takes the user's locale for the whole C library; numbers
  // are read and written in the program's own notation whatever the user's
  // (a decimal comma would read "0.0001" as 0), so the numeric part goes
  // back to "C" while the rest keeps the user's.
  std::setlocale(LC_NUMERIC, "C");
  application_->installEventFilter(filter_.get());
  theApp = this;
}

UiApp::~UiApp() {
  if (theApp == this) theApp = nullptr;
  application_->removeEventFilter(filter_.get());
  filter_.reset();
  application_.reset();
}

QApplication& UiApp::application() { return *application_; }

UiApp* UiApp::instance() { return theApp; }

void UiApp::setBusyFilter(UiEventFilter filter) { filter_->busyFilter_ = filter; }

void UiApp::setActivityNote(ActivityNote note) { filter_->activityNote_ = note; }

void UiApp::pumpEvents(UiEventFilter filter) {
  // A pump inside a pump (a queued call that checks for a break) judges by
  // the inner filter and gives the outer one back after.
  const UiEventFilter outer = filter_->pumpFilter_;
  filter_->pumpFilter_ = filter;
  QCoreApplication::processEvents(QEventLoop::AllEvents);
  filter_->pumpFilter_ = outer;
}

void queueCall(std::function<void()> call) {
  QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(call), Qt::QueuedConnection);
}

}  // namespace tamrix::ui::qt
