#include "platform/sys/system_event.h"

#include <syslog.h>

namespace tamrix::platform {

void reportSystemEvent(const SystemEvent& event) {
  // The identifier stays the source's for the call; the text goes as data,
  // never as a format.
  const std::string ident = event.source;
  openlog(ident.c_str(), LOG_PID, LOG_USER);
  syslog(LOG_ERR, "event %u (category %d): %s", event.eventId, event.category, event.message.c_str());
  closelog();
}

}  // namespace tamrix::platform
