/*
 * Raises errors, loads libraries, parses whole numbers and matches patterns for the drivers of
 * other programs' files. The functions share no state; the 32-bit parser only narrows what the
 * 64-bit one accepts.
 */
#include "dbengine/drivers/driver_support.h"

#include <cstdint>

#include "platform/sys/shared_library.h"
#include "runtime/common/db_exception.h"
#include "runtime/common/file_checks.h"
#include "runtime/common/wildcards.h"
#include "runtime/text/text_helpers.h"

namespace tamrix::driver {

void fail(int32_t code, std::string_view argument) { throw db_exception::with_whole_text(code, argument); }

void fail(int32_t code) { throw db_exception(code); }

void* loadLibraryBeside(std::string_view dll_name) {
  const counted_string folder = library_folder();
  // With no folder known, or no loadable library in it, the bare name goes to the loader's own
  // search.
  if (folder.length() > 0) {
    std::string path(folder.view());
    path += '/';
    path += dll_name;
    if (void* module = platform::loadSharedLibrary(path)) return module;
  }
  return platform::loadSharedLibrary(dll_name);
}

bool parseWholeNumber(std::string_view text, int64_t& value) {
  bool negative = false;
  if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  // Tested after the sign is removed, so a lone sign fails; 12 digits cannot overflow 64 bits.
  if (text.empty() || text.size() > 12) return false;
  value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  if (negative) value = -value;
  return true;
}

bool parseWholeNumber(std::string_view text, int32_t& value) {
  int64_t v = 0;
  // On failure the caller's value stays untouched, unlike in the 64-bit form, which may have
  // changed it already.
  if (!parseWholeNumber(text, v) || v < INT32_MIN || v > INT32_MAX) return false;
  value = static_cast<int32_t>(v);
  return true;
}

bool matchesNoCase(std::string_view text, std::string_view pattern) {
  return wildcard_match(text.data(), static_cast<int32_t>(text.size()), pattern.data(),
                        static_cast<int32_t>(pattern.size()), true);
}

}  // namespace tamrix::driver
