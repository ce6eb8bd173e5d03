/*
 * Stops the caret's blinking with a single-shot timer; an event filter on the whole application
 * restores the flash time and restarts the timer at each press, wheel turn or input-method event.
 */
#include "app/ui/caret_rest.h"

#include <QApplication>
#include <QEvent>
#include <QStyleHints>

namespace tamrix {

CaretRest::CaretRest(int restMs, QObject* parent)
    : QObject(parent), flashMs_(QGuiApplication::styleHints()->cursorFlashTime()) {
  rest_.setSingleShot(true);
  rest_.setInterval(restMs);
  // A flash time of 0 keeps the caret shown without a timer.
  connect(&rest_, &QTimer::timeout, this, [] { QApplication::setCursorFlashTime(0); });
  qApp->installEventFilter(this);
  rest_.start();
}

CaretRest::~CaretRest() {
  if (qApp != nullptr) qApp->removeEventFilter(this);
  if (QApplication::cursorFlashTime() != flashMs_) QApplication::setCursorFlashTime(flashMs_);
}

bool CaretRest::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::MouseButtonPress:
    case QEvent::Wheel:
    case QEvent::InputMethod:
      // The setting is touched only when the caret was at rest, not at every key.
      if (QApplication::cursorFlashTime() != flashMs_) QApplication::setCursorFlashTime(flashMs_);
      rest_.start();
      break;
    default: break;
  }
  // The filter only watches; events go on to their receivers.
  return QObject::eventFilter(watched, event);
}

}  // namespace tamrix
