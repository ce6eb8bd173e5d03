// Any bytes as the argument text and options of an X command: the parser
// ends, every option it recognised is one of the words it was given, and
// the @-keywords it found are its own.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "app/automation/x_option_parser.h"
#include "runtime/thread_error.h"
#include "runtime/thread_state.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace tamrix;
  static const bool ready = [] {
    initThreadState(true, 0);
    return true;
  }();
  (void)ready;
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  // The first line holds the options, split at commas; the rest is the text.
  const size_t end = bytes.find('\n');
  const std::string options = end == std::string::npos ? std::string() : bytes.substr(0, end);
  const std::string text = end == std::string::npos ? bytes : bytes.substr(end + 1);
  XOptionParser::OptionTexts texts;
  size_t slot = 0;
  size_t start = 0;
  while (start <= options.size() && slot < texts.size()) {
    const size_t comma = options.find(',', start);
    texts[slot++] = options.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  XOptionParser parser("XPUT", text, texts, "rtype name mode", "smpl drop");
  for (const auto& [name, value] : parser.recognizedOptions()) {
    if (name != "rtype" && name != "name" && name != "mode") std::abort();
  }
  for (const std::string& k : parser.keywordsFound()) {
    if (k != "@smpl" && k != "@drop") std::abort();
  }
  threadErrorClear();
  return 0;
}
