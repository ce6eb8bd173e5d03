#include "platform/ui/active_window.h"

#include <atomic>

namespace tamrix::ui {
namespace {

std::atomic<ActiveWindowNameSource>& sourceSlot() {
  static std::atomic<ActiveWindowNameSource> source{nullptr};
  return source;
}

}  // namespace

ActiveWindowNameSource installActiveWindowNameSource(ActiveWindowNameSource source) {
  return sourceSlot().exchange(source);
}

std::string activeWindowObjectName() {
  const ActiveWindowNameSource source = sourceSlot().load();
  return source != nullptr ? source() : std::string();
}

}  // namespace tamrix::ui
