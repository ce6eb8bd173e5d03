/*
 * Hands status and warning texts and option requests to callbacks that the host installs, and
 * keeps the host's wish to stop. Both kinds of text pass through report, where a non-zero answer
 * sets the interrupt flag. The flag outlasts the call, so a long operation can test it later,
 * until clear_interrupt or raise_user_abort resets it. The handlers and flags are library-wide
 * state.
 */
#include "runtime/common/host_channel.h"

#include <cstdio>
#include <cstring>

#include "runtime/common/db_exception.h"

namespace tamrix {
namespace {

int answerNothing(char*, int, const char*) { return 0; }

message_handler statusHandler = print_line;
message_handler warningHandler = print_line;
option_handler optionHandler = answerNothing;
bool reportingOff = false;
bool interruptSet = false;

int32_t report(message_handler handler, const char* text) {
  if (reportingOff) return 0;
  // A later zero answer does not take the request back: once set, the flag makes each following
  // report return 1 while reporting is on.
  if (handler(text) != 0) interruptSet = true;
  return interruptSet ? 1 : 0;
}

// Asks the host with a buffer of `capacity` bytes that starts empty. The
// host's answer is read only up to the buffer's end, NUL or not.
counted_string askText(const char* request, int capacity, bool answeredWhenZero) {
  char buffer[128] = {};
  const int answer = optionHandler(buffer, capacity, request);
  // The two requests signal success in opposite ways. "APPINFO" passes false, so an answer of 0
  // gives true != false and an empty text; "PAGEFREQ" passes true, so the same 0 lets the buffer
  // be read.
  if ((answer == 0) != answeredWhenZero) return counted_string();
  return counted_string(buffer, static_cast<int32_t>(strnlen(buffer, static_cast<size_t>(capacity))));
}

}  // namespace

int print_line(const char* text) {
  if (text != nullptr) {
    std::fputs(text, stdout);
    std::fputc('\n', stdout);
  }
  return 0;
}

message_handler set_status_handler(message_handler handler) {
  statusHandler = handler != nullptr ? handler : print_line;
  return handler;
}

message_handler set_warning_handler(message_handler handler) {
  warningHandler = handler != nullptr ? handler : print_line;
  return handler;
}

option_handler set_option_handler(option_handler handler) {
  optionHandler = handler != nullptr ? handler : answerNothing;
  return handler;
}

int host_option_request(char* buffer, int capacity, const char* request) {
  return optionHandler(buffer, capacity, request);
}

int32_t report_status_text(const char* text) { return report(statusHandler, text); }

int32_t report_status_string(const counted_string& text) { return report_status_text(text.text()); }

int32_t report_warning_text(const char* text) { return report(warningHandler, text); }

int32_t report_warning_string(const counted_string& text) { return report_warning_text(text.text()); }

void raise_user_abort() {
  (void)report_status_text("Aborted by user");
  // Cleared after the report, because the host's answer to that very text may set the flag again.
  interruptSet = false;
  throw db_exception(kErrorUserAbort);
}

void clear_interrupt() { interruptSet = false; }

bool user_abort_requested() { return interruptSet; }

void status_reporting_off() { reportingOff = true; }

void status_reporting_on() { reportingOff = false; }

int32_t host_date_style() {
  char buffer[4] = {};
  (void)optionHandler(buffer, 4, "DATESTYLE");
  int32_t style = 0;
  // Copied bytewise, since a char buffer need not be aligned for an int32_t.
  std::memcpy(&style, buffer, sizeof style);
  return style;
}

counted_string host_page_frequency() { return askText("PAGEFREQ", 120, true); }

counted_string host_app_info() { return askText("APPINFO", 80, false); }

bool host_default_display_format(void* record16) {
  return optionHandler(static_cast<char*>(record16), 16, "GETDEFDISPLAYFORMAT") != 0;
}

}  // namespace tamrix
