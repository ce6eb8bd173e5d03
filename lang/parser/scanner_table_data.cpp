/*
 * Maps a resource name and type to one of two built-in byte tables, returning a view without
 * copying the bytes.
 */
#include "lang/parser/scanner_table_data.h"
#include "platform/text/ascii_case.h"

#include <cctype>

namespace tamrix {
namespace {

bool sameUpper(std::string_view a, std::string_view b) {
  // Equal lengths keep the index into b within range below.
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (textchars::asciiUpper(a[i]) != textchars::asciiUpper(b[i])) {
      return false;
    }
  }
  return true;
}

}  // namespace

std::span<const unsigned char> findTableResource(std::string_view name, std::string_view type) {
  // Both must match: a known name with the other table's type finds nothing.
  if (sameUpper(name, "UD_RES_MPLEX") && sameUpper(type, "MPLEXTBL")) {
    return {kScannerTableBytes, static_cast<size_t>(kScannerTableByteCount)};
  }
  if (sameUpper(name, "UD_RES_MPYACC") && sameUpper(type, "MPYACCTBL")) {
    return {kParserTableBytes, static_cast<size_t>(kParserTableByteCount)};
  }
  return {};
}

}  // namespace tamrix
