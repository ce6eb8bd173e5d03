#pragma once

#include "runtime/error_codes.h"
// Error 1083 ("Bad date format") of the date code, quoting the picture, code
// or word in apostrophes; nothing is raised while another error is pending.

#include <cstdint>
#include <string_view>

namespace tamrix {

void raiseBadDateFormat(std::string_view text);

// The date code reads dates in the side libraries too, which keep no
// thread error record: raiseBadDateFormat reports through the reporter that
// the program installs at start-up (reportBadDateFormat) and does nothing
// where none is installed. Returns the reporter installed before.
using BadDateFormatReporter = void (*)(std::string_view text);
BadDateFormatReporter installBadDateFormatReporter(BadDateFormatReporter reporter);
// The program's reporter: error 1083 in the thread's error record.
void reportBadDateFormat(std::string_view text);

}  // namespace tamrix
