#pragma once
// The framing of the Octave server's answers: after each command Octave
// prints the session's end token on a line of its own, so an answer is
// what stands before the first line that is exactly the token.

#include <string>
#include <string_view>

namespace tamrix {

// When `received` holds a complete answer (its text, a line feed and the
// token's line, or the token's line alone), the answer's text without the
// line feed before the token; false while the token's line has not come.
inline bool completeOctaveAnswer(std::string_view received, std::string_view token, std::string& answer) {
  const std::string end = std::string(token) + "\n";
  for (size_t at = received.find(end); at != std::string_view::npos; at = received.find(end, at + 1)) {
    if (at == 0 || received[at - 1] == '\n') {
      answer.assign(received.substr(0, at == 0 ? 0 : at - 1));
      return true;
    }
  }
  return false;
}

}  // namespace tamrix
