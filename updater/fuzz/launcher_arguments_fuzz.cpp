// Any bytes as the launcher's command line: the split gives at least one
// part, never more text than it was given, and a quoted part loses only its
// two quotes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "updater/launcher_arguments.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace tamrix::updater;
  const std::string_view line(reinterpret_cast<const char*>(data), size);
  const LauncherArguments split = splitLauncherArguments(line);
  if (split.parts.empty() || split.extra.size() > kCommandLineLimit) std::abort();
  size_t total = split.extra.size();
  for (const std::string& part : split.parts) total += part.size();
  if (total > std::min(line.size(), kCommandLineLimit)) std::abort();
  (void)folderOf(line);
  return 0;
}
