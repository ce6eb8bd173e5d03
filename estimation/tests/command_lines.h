#pragma once
// A command line as the program runner hands it over (object commands go as
// DO_), for the estimation tests. Unlike testing::runCommandLine it leaves an
// error pending, for the test to read.

#include <string>

#include "lang/command/command_processor.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"

namespace tamrix::testing {

inline void run(const std::string& text) {
  vstring line(text.c_str());
  theCommandProcessor().dispatch(line, nullptr, false);
}

// The pending error's message, without its closing full stop.
inline std::string pendingMessage() {
  std::string text(formatThreadErrorMessage(false).view());
  if (!text.empty() && text.back() == '.') text.pop_back();
  return text;
}

}  // namespace tamrix::testing
