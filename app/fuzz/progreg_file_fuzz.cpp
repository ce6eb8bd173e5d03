// Any bytes read as the add-in registry "ProgReg.ini": the reader takes
// them apart into entries, and what it writes reads back to the same folder
// and entries.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "app/addins/addin_registry.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace tamrix;
  const ProgRegText read = parseProgRegText(std::string_view(reinterpret_cast<const char*>(data), size));
  // A folder with a line break in it would start a line of its own.
  const std::string folder = read.folder.value_or("");
  if (folder.find_first_of("\r\n") != std::string::npos) return 0;
  const ProgRegText again = parseProgRegText(formatProgRegText(folder, read.entries));
  if (again.folder.value_or("") != folder || again.entries.size() != read.entries.size()) std::abort();
  for (size_t i = 0; i < read.entries.size(); ++i) {
    const AddinEntry& a = read.entries[i];
    const AddinEntry& b = again.entries[i];
    if (a.programPath != b.programPath || a.procName != b.procName || a.menuText != b.menuText ||
        a.objectType != b.objectType || a.flags != b.flags || a.docFile != b.docFile ||
        a.description != b.description)
      std::abort();
  }
  return 0;
}
