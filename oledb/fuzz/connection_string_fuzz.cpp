// Connection strings as an ODBC application hands them to the driver: any
// bytes parsed. Oracles: a parsed text written out again parses to the
// same entries; the text without the password holds no password entry.

#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "oledb/odbc/connection_string.h"
#include "platform/testing/fuzz_support.h"
#include "runtime/text/text_helpers.h"

namespace {

void check(bool holds) {
  if (!holds) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto parsed = tamrix::oledb::ConnectionString::parse(text);
  if (!parsed) return 0;
  const auto again = tamrix::oledb::ConnectionString::parse(parsed->text(true));
  check(again.has_value());
  check(again->entries() == parsed->entries());
  const auto withoutPassword = tamrix::oledb::ConnectionString::parse(parsed->text(false));
  check(withoutPassword.has_value());
  for (const auto& [key, value] : withoutPassword->entries()) {
    check(!tamrix::asciiEqualsNoCase(key, "Password") && !tamrix::asciiEqualsNoCase(key, "PWD"));
  }
  return 0;
}
