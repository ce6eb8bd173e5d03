// Any bytes as the print system's answers: the queue list, the default
// queue and the paper sizes; every name taken may be handed to the
// spooler as an argument of its own.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/print/printers.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace tamrix::platform;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  for (const std::string& queue : parseQueueList(text)) {
    if (!isUsableQueueName(queue)) std::abort();
  }
  if (const auto queue = parseDefaultQueue(text); queue && !isUsableQueueName(*queue)) std::abort();
  for (const std::string& paper : parsePageSizes(text)) {
    if (paper.empty() || paper.front() == '*') std::abort();
  }
  return 0;
}
