/*
 * Keeps two process-wide function pointers, one that gives a name and one that refreshes; with
 * none installed, the name is empty and the refresh does nothing.
 */
#include "platform/ui/active_window.h"

#include <atomic>

namespace tamrix::ui {
namespace {

std::atomic<ActiveWindowNameSource>& sourceSlot() {
  static std::atomic<ActiveWindowNameSource> source{nullptr};
  return source;
}

std::atomic<ActiveWindowRefresher>& refresherSlot() {
  static std::atomic<ActiveWindowRefresher> refresher{nullptr};
  return refresher;
}

}  // namespace

// Hands back the source that was installed before, so a caller can restore it; null uninstalls.
ActiveWindowNameSource installActiveWindowNameSource(ActiveWindowNameSource source) {
  return sourceSlot().exchange(source);
}

std::string activeWindowObjectName() {
  const ActiveWindowNameSource source = sourceSlot().load();
  return source != nullptr ? source() : std::string();
}

ActiveWindowRefresher installActiveWindowRefresher(ActiveWindowRefresher refresher) {
  return refresherSlot().exchange(refresher);
}

void refreshActiveWindow() {
  if (const ActiveWindowRefresher refresher = refresherSlot().load()) refresher();
}

}  // namespace tamrix::ui
