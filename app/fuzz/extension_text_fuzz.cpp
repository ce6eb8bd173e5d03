// Any bytes as a database extension's registration text (a settings slot,
// TDXADD's argument) and as an announcement's file name: the split never
// makes text that was not there, and an announcement is taken only with a
// plain ProgID of at most 39 characters and a display name.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "app/shell/database_extensions.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace tamrix;
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::string progId;
  std::string attributes;
  splitRegistrationText(text, progId, attributes);
  if (progId.size() + attributes.size() > text.size()) std::abort();
  if (text.find(progId) != 0) std::abort();

  std::string displayName;
  if (parseAnnouncementName(text, progId, displayName)) {
    if (progId.empty() || progId.size() > 39 || displayName.empty()) std::abort();
    for (const char c : progId) {
      const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' ||
                         c == '_';
      if (!plain) std::abort();
    }
  }
  return 0;
}
