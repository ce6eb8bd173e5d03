// Files of the running-object table as any program of the user may leave
// them. Oracle: an entry that reads is written back as the same text.

#include <cstdlib>
#include <string>

#include "platform/com/running_objects.h"
#include "platform/testing/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace tamrix::platform;
  const std::string text(reinterpret_cast<const char*>(data), size);
  const std::optional<RunningObjectEntry> entry = parseRunningObjectEntry(text);
  if (entry && runningObjectEntryText(*entry) != text) std::abort();
  return 0;
}
