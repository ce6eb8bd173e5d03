#pragma once
// The busy and normal cursor over every window of the program: the wait
// shape is an override cursor of the application, taken off again for the
// normal shape.

#include "platform/ui/ui_event.h"

namespace tamrix::ui::qt {

void applyCursorShape(CursorShape shape);
// The shape the application shows now.
CursorShape currentCursorShape();

}  // namespace tamrix::ui::qt
