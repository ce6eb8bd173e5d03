#pragma once
// The system's event log: error events of a source, written to the system
// log (syslog) under the source's name with their texts.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tamrix::platform {

struct SystemEvent {
  std::string source;
  int32_t category = 0;
  uint32_t eventId = 0;
  std::string message;               // the formatted text
  std::vector<std::string> strings;  // the event's insertion texts
};

void reportSystemEvent(const SystemEvent& event);

}  // namespace tamrix::platform
