#include "platform/ui/qt/ui_app.h"

#include <QApplication>
#include <QEventLoop>
#include <QKeyEvent>
#include <QContextMenuEvent>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <clocale>
#include <deque>
#include <optional>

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

// The user's input that a filter keeps from its window while work runs
// (keys, clicks, the wheel, a close asked of the window system): held, never
// lost, and given to the same window when the work has ended, in the order
// it came. The break keys are the work's own.
bool isHeldInput(const QEvent* event, const std::optional<UiEvent>& seen) {
  switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
      return !seen || (seen->key != Key::Escape && seen->key != Key::F1);
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
      return true;
    case QEvent::Close:
      return event->spontaneous();
    default:
      return false;
  }
}

// A copy of held input with its own values: an event's points are shared
// with the pointer's state, which later moves change.
std::unique_ptr<QEvent> heldCopy(const QEvent* event) {
  switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick: {
      const auto* m = static_cast<const QMouseEvent*>(event);
      return std::make_unique<QMouseEvent>(m->type(), m->position(), m->scenePosition(), m->globalPosition(),
                                           m->button(), m->buttons(), m->modifiers(), m->pointingDevice());
    }
    case QEvent::Wheel: {
      const auto* w = static_cast<const QWheelEvent*>(event);
      return std::make_unique<QWheelEvent>(w->position(), w->globalPosition(), w->pixelDelta(), w->angleDelta(),
                                           w->buttons(), w->modifiers(), w->phase(), w->inverted(), w->source(),
                                           w->pointingDevice());
    }
    case QEvent::ContextMenu: {
      const auto* c = static_cast<const QContextMenuEvent*>(event);
      return std::make_unique<QContextMenuEvent>(c->reason(), c->pos(), c->globalPos(), c->modifiers());
    }
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
      const auto* k = static_cast<const QKeyEvent*>(event);
      return std::make_unique<QKeyEvent>(k->type(), k->key(), k->modifiers(), k->nativeScanCode(),
                                         k->nativeVirtualKey(), k->nativeModifiers(), k->text(), k->isAutoRepeat(),
                                         static_cast<quint16>(k->count()), k->device());
    }
    default: return std::unique_ptr<QEvent>(event->clone());
  }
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
    // While the work runs, keys after input held wait behind it, and so
    // does the release of a press held (the held input is given back only
    // when no work runs); a dialog or menu the work opened takes its own,
    // and a window's caption is still dragged.
    const bool key = event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease;
    const bool release = event->type() == QEvent::MouseButtonRelease;
    if (!held_.empty() && filter != nullptr && (key || (release && holdsRelease(event)))) {
      const std::optional<UiEvent> seen = translateEvent(target, event);
      if (seen) (void)shouldDropEvent(*seen, filter);
      if (isHeldInput(event, seen)) hold(target, event);
      return true;
    }
    if (filter == nullptr) return false;
    const std::optional<UiEvent> seen = translateEvent(target, event);
    if (!seen || !shouldDropEvent(*seen, filter)) return false;
    if (isHeldInput(event, seen) && holdsRelease(event)) hold(target, event);
    return true;
  }

  // A button's release is held only behind its press: one whose press
  // reached the window (a drag the work began over) passes or goes.
  bool holdsRelease(const QEvent* event) const {
    if (event->type() != QEvent::MouseButtonRelease) return true;
    return (heldButtons_ & static_cast<const QMouseEvent*>(event)->button()) != 0;
  }

  // No work runs: no pump of a break check turns and the busy cursor is off.
  bool idle() const { return pumpFilter_ == nullptr && busyCursorDepth() <= 0; }

  void hold(QObject* target, const QEvent* event) {
    if (held_.empty()) setStatusText("Input is held until the work ends", true);
    if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick) {
      heldButtons_ |= static_cast<const QMouseEvent*>(event)->button();
    } else if (event->type() == QEvent::MouseButtonRelease) {
      heldButtons_ &= ~static_cast<const QMouseEvent*>(event)->button();
    }
    held_.push_back({QPointer<QObject>(target), heldCopy(event)});
    armReplay(0);
  }

  // The held input goes to its windows one event a turn once the work has
  // ended: a click may move the focus that the keys after it go to, or
  // start other work, behind which the rest waits again.
  void armReplay(int delayMs) {
    if (replayArmed_) return;
    replayArmed_ = true;
    QTimer::singleShot(delayMs, this, [this] {
      replayArmed_ = false;
      if (held_.empty()) return;
      if (!idle()) {
        armReplay(20);
        return;
      }
      Held next = std::move(held_.front());
      held_.pop_front();
      // A click goes back whole, its release in the same turn as its press.
      std::optional<Held> release;
      if (next.event->type() == QEvent::MouseButtonPress && !held_.empty() &&
          held_.front().event->type() == QEvent::MouseButtonRelease && held_.front().target == next.target) {
        release = std::move(held_.front());
        held_.pop_front();
      }
      if (!held_.empty()) armReplay(0);
      if (next.target == nullptr) return;
      // The pointer back where the click was, first: what lies under it
      // (a title bar's close box) knows it from the moves that came before.
      if (next.event->type() == QEvent::MouseButtonPress || next.event->type() == QEvent::MouseButtonDblClick) {
        const auto* m = static_cast<const QMouseEvent*>(next.event.get());
        QMouseEvent move(QEvent::MouseMove, m->position(), m->scenePosition(), m->globalPosition(), Qt::NoButton,
                         m->buttons() & ~m->button(), m->modifiers(), m->pointingDevice());
        QCoreApplication::sendEvent(next.target, &move);
        if (next.target == nullptr) return;
      }
      QCoreApplication::sendEvent(next.target, next.event.get());
      if (release && release->target != nullptr) QCoreApplication::sendEvent(release->target, release->event.get());
    });
  }

  struct Held {
    QPointer<QObject> target;
    std::unique_ptr<QEvent> event;
  };
  std::deque<Held> held_;
  Qt::MouseButtons heldButtons_;  // pressed in the input held, not yet released there
  bool replayArmed_ = false;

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
