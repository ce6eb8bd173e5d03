// What the FAME client library hands back, as any bytes: a selector, then
// either the buffer that cfmferr filled (read up to its NUL, as the driver
// reads it) turned into the engine's error, or the text of an extended
// frequency read into a weekday and time window. Oracles: the library's
// text reaches the message whole, semicolons and all; a window is either
// the whole week and day or a valid window.

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "dbengine/online/fame_client.h"
#include "platform/testing/fuzz_support.h"
#include "runtime/common/error_messages.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace tamrix;
  tamrix::fuzzing::beginInput();
  if (size > (1u << 12)) return 0;
  tamrix::fuzzing::FuzzInput input(data, size);
  const bool errorText = input.flag();
  const std::string_view rest = input.rest();
  if (errorText) {
    // The driver's status buffer: whatever the library wrote, cut at its NUL.
    char buffer[256] = {};
    std::memcpy(buffer, rest.data(), std::min(rest.size(), sizeof buffer - 1));
    const std::string text(buffer);
    const counted_string message = db_exception_message(fame::fame_library_error(text));
    std::string expected = text;
    for (char& c : expected) {
      if (c == kWholeTextSeparator) c = ' ';
    }
    if (std::string(message.view()) != "FAME library error: '" + expected + "'") std::abort();
    return 0;
  }
  const intraday_window window = fame_window_of_type_text(rest);
  if (!window.is_valid()) std::abort();
  return 0;
}
