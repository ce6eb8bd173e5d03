#pragma once
// Qt's events in the port's own words (ui_event.h), so the break check and
// the busy filter decide on the same kinds for every backend.

#include <optional>

#include "platform/ui/ui_event.h"

class QEvent;
class QObject;

namespace tamrix::ui::qt {

// The registered event type of messages the program posts to its own
// windows (PostedMessageEvent).
int postedMessageEventType();

// The port's key for a Qt key code; Key::Other for keys it does not name.
Key keyOfQtKey(int qtKey);

// The event as the port sees it; nothing for events that concern no window
// (those the filters never judge).
std::optional<UiEvent> translateEvent(QObject* target, QEvent* event);

}  // namespace tamrix::ui::qt
