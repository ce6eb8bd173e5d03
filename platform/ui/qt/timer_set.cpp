/*
 * Keeps a repeating timer for each program id; timerEvent looks up which id a Qt tick belongs to.
 * A stopped timer keeps its entry for the next start.
 */
#include "platform/ui/qt/timer_set.h"

#include <QTimerEvent>

namespace tamrix::ui::qt {

TimerSet::TimerSet(Handler handler, QObject* parent) : QObject(parent), handler_(std::move(handler)) {}

TimerSet::~TimerSet() {
  for (auto& [id, timer] : timers_) timer.stop();
}

void TimerSet::start(int32_t id, int32_t milliseconds) { timers_[id].start(milliseconds, this); }

void TimerSet::stop(int32_t id) {
  if (const auto found = timers_.find(id); found != timers_.end()) found->second.stop();
}

bool TimerSet::isActive(int32_t id) const {
  const auto found = timers_.find(id);
  return found != timers_.end() && found->second.isActive();
}

void TimerSet::timerEvent(QTimerEvent* event) {
  for (const auto& [id, timer] : timers_) {
    if (timer.timerId() != event->timerId()) continue;
    handler_(id);
    // Leaving at once keeps the loop from going on over a map the handler may have changed.
    return;
  }
  QObject::timerEvent(event);
}

}  // namespace tamrix::ui::qt
