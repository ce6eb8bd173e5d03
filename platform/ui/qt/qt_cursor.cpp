#include "platform/ui/qt/qt_cursor.h"

#include <QCursor>
#include <QGuiApplication>

namespace tamrix::ui::qt {
namespace {

// Whether our wait cursor is on the override stack; it is pushed once however
// often the wait shape is asked for, so one normal shape takes it off.
bool waitOverride = false;

}  // namespace

void applyCursorShape(CursorShape shape) {
  if (shape == CursorShape::Wait && !waitOverride) {
    QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    waitOverride = true;
  } else if (shape == CursorShape::Normal && waitOverride) {
    QGuiApplication::restoreOverrideCursor();
    waitOverride = false;
  }
}

CursorShape currentCursorShape() { return waitOverride ? CursorShape::Wait : CursorShape::Normal; }

}  // namespace tamrix::ui::qt
