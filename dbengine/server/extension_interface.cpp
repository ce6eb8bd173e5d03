#include "dbengine/server/extension_interface.h"

#include "platform/sys/engine_helpers.h"
#include "runtime/dates/date_text.h"

namespace tamrix {

std::string client_info_string_for(const char* build_date, int64_t process_id) {
  std::string info = "Tamrix7";
  // The compiler pads a one-digit day with a blank ("Mar  5 2012").
  std::string date;
  for (const char* c = build_date; c != nullptr && *c != '\0'; ++c) {
    if (*c != ' ' || date.empty() || date.back() != ' ') date += *c;
  }
  int32_t day = -1;
  int32_t ms = -1;
  char written[16] = {};
  if (!date.empty() &&
      parseDateByPicture(day, ms, "mon dd yyyy", date.c_str(), static_cast<int32_t>(date.size())) &&
      formatDateByPicture(DatePair{day, ms}, "YYYY-MM-DD", written, sizeof written)) {
    info += ' ';
    info += written;
  }
  info += " (pid=";
  info += std::to_string(process_id);
  info += ')';
  return info;
}

std::string client_info_string() { return client_info_string_for(__DATE__, platform::current_process_id()); }

}  // namespace tamrix
