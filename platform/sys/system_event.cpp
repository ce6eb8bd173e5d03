#include "platform/sys/system_event.h"

#include <syslog.h>

#include <mutex>
#include <utility>

namespace tamrix::platform {
namespace {

std::mutex& recorderLock() {
  static std::mutex lock;
  return lock;
}

SystemEventRecorder& recorder() {
  static SystemEventRecorder installed;
  return installed;
}

}  // namespace

void reportSystemEvent(const SystemEvent& event) {
  {
    std::lock_guard<std::mutex> guard(recorderLock());
    if (recorder()) {
      recorder()(event);
      return;
    }
  }
  // The identifier stays the source's for the call; the text goes as data,
  // never as a format.
  const std::string ident = event.source;
  openlog(ident.c_str(), LOG_PID, LOG_USER);
  syslog(LOG_ERR, "event %u (category %d): %s", event.eventId, event.category, event.message.c_str());
  closelog();
}

SystemEventRecorder installSystemEventRecorder(SystemEventRecorder recorder_) {
  std::lock_guard<std::mutex> guard(recorderLock());
  return std::exchange(recorder(), std::move(recorder_));
}

}  // namespace tamrix::platform
