#pragma once
// The host's three callbacks and the flags they drive: status and warning
// texts the host shows, the user's request to stop a long operation, and the
// host's answers to the library's option requests. Until the host installs
// its own, the status and warning handlers print the text on standard output
// and never ask to stop, and the option callback answers nothing; a library
// whose host installs none still runs.

#include <cstdint>

#include "runtime/common/counted_string.h"

namespace tamrix {

using message_handler = int (*)(const char* text);
using option_handler = int (*)(char* buffer, int capacity, const char* request);

// Each stores its callback (null: the default) and returns the argument.
message_handler set_status_handler(message_handler handler);
message_handler set_warning_handler(message_handler handler);
option_handler set_option_handler(option_handler handler);

// Passes a text to the status handler unless reports are suppressed; a
// non-zero answer sets the abort-requested flag. Returns the flag (0 while
// reports are suppressed). A null text only polls the handler.
int32_t report_status_text(const char* text);
int32_t report_status_string(const counted_string& text);
// The same through the warning handler.
int32_t report_warning_text(const char* text);
int32_t report_warning_string(const counted_string& text);
// Reports "Aborted by user", clears the abort request and raises 902.
[[noreturn]] void raise_user_abort();
void clear_user_abort();
[[nodiscard]] bool user_abort_requested();
void suppress_status_reports();
void resume_status_reports();

// "DATESTYLE": the int the host writes into a 4-byte buffer preset to 0
// (1: day before month); the callback's result is not looked at.
int32_t read_date_style_option();
// "PAGEFREQ": the host's active page as frequency, first and last date; empty
// when the host answers non-zero.
counted_string ask_page_frequency();
// "APPINFO": the host application's name; empty when the host answers 0.
counted_string ask_application_info();

}  // namespace tamrix
