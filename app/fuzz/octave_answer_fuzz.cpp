// Any bytes as what the Octave server prints back: an answer is found only
// when the end token stands on a line of its own, and it is exactly the
// text before that line.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "app/automation/octave_answers.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  constexpr std::string_view kToken = "TX_END_0123456789abcdef0123456789abcdef";
  const std::string_view received(reinterpret_cast<const char*>(data), size);
  std::string answer;
  if (!tamrix::completeOctaveAnswer(received, kToken, answer)) return 0;
  const std::string line = std::string(kToken) + "\n";
  if (answer.empty()) {
    // The token's line first, or after an empty answer's line feed.
    if (received.substr(0, line.size()) != line && received.substr(0, line.size() + 1) != "\n" + line) std::abort();
    return 0;
  }
  if (received.substr(0, answer.size()) != answer) std::abort();
  if (received.substr(answer.size(), line.size() + 1) != "\n" + line) std::abort();
  return 0;
}
