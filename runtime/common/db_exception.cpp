#include "runtime/common/db_exception.h"

#include <charconv>

namespace tamrix {

db_exception db_exception::with_text(int32_t code, std::string_view argument) {
  return db_exception(code, counted_string(argument));
}

db_exception db_exception::with_number(int32_t code, int64_t value) {
  char digits[24];
  const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  return with_text(code, std::string_view(digits, static_cast<size_t>(end - digits)));
}

void db_exception_clear(db_exception& error) noexcept {
  error.code = 0;
  error.arguments = counted_string();
  error.separator = kErrorSeparator;
}

}  // namespace tamrix
