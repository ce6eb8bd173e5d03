#pragma once
// The host's three callbacks and the flags they drive: status and warning
// texts the host shows, the user's request to stop a long operation (the
// interrupt flag), and the host's answers to the library's option requests.
// Until the host installs its own, the status and warning handlers are
// print_line and the option callback answers nothing; a library whose host
// installs none still runs. The state is library-wide: each side library
// carries its own, set through its own exports.

#include <cstdint>

#include "runtime/common/counted_string.h"

namespace tamrix {

using message_handler = int (*)(const char* text);
using option_handler = int (*)(char* buffer, int capacity, const char* request);

// Each stores its callback (null: the default) and returns the argument.
message_handler set_status_handler(message_handler handler);
message_handler set_warning_handler(message_handler handler);
option_handler set_option_handler(option_handler handler);

// The default status and warning handler: the text and a line feed on
// standard output when the text is not null. Never asks to stop: returns 0.
int print_line(const char* text);

// Passes a text to the status handler unless reporting is off; a non-zero
// answer sets the interrupt flag. Returns the flag (0 while reporting is
// off, set or not). A null text only polls the handler. Callers test the
// result after each progress step and call raise_user_abort when it is set.
int32_t report_status_text(const char* text);
int32_t report_status_string(const counted_string& text);
// The same through the warning handler.
int32_t report_warning_text(const char* text);
int32_t report_warning_string(const counted_string& text);
// Reports "Aborted by user", clears the interrupt flag and raises 902.
[[noreturn]] void raise_user_abort();
// Every export that takes a database handle clears the flag first.
void clear_interrupt();
[[nodiscard]] bool user_abort_requested();
// While reporting is off, status and warning texts do not reach the host.
void status_reporting_off();
void status_reporting_on();

// Sends a request to the host's option callback with the caller's buffer of
// `capacity` bytes and returns the callback's answer as it stands.
int host_option_request(char* buffer, int capacity, const char* request);

// "DATESTYLE": the int the host writes into a 4-byte buffer preset to 0
// (1: day before month); the callback's result is not looked at.
int32_t host_date_style();
// "PAGEFREQ": the host's active page as frequency, first and last date, from
// a 120-byte buffer; empty when the host answers non-zero.
counted_string host_page_frequency();
// "APPINFO": the host application's name from an 80-byte buffer; empty when
// the host answers 0.
counted_string host_app_info();
// "GETDEFDISPLAYFORMAT": the host's default display format record written
// into the 16 bytes given (capacity 16); false when the host answers 0.
[[nodiscard]] bool host_default_display_format(void* record16);

}  // namespace tamrix
