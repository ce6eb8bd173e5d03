/*
 * Turns the offending text into the detail of a bad-format error in the thread's error record,
 * leaving an already pending error in place.
 */
#include "runtime/dates/date_format_error.h"

#include <string>

#include "runtime/error_codes.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"

namespace tamrix {

void reportBadDateFormat(std::string_view text) {
  if (threadErrorPending()) return;
  std::string quoted;
  quoted.reserve(text.size() + 2);
  quoted += '\'';
  quoted += text;
  quoted += '\'';
  vstring detail;
  detail.assignView(quoted);
  threadErrorSetWithTexts(errorcode::kBadDateFormat, vstring(), detail);
}

}  // namespace tamrix
