/*
 * Builds the error values that carry a code together with the text arguments of its message.
 * Single arguments and numbers go out under the default separator, while whole texts are joined
 * with the control-character separator, so that a ";" inside them cannot split an argument.
 */
#include "runtime/common/db_exception.h"

#include <algorithm>
#include <charconv>
#include <string>

namespace tamrix {

db_exception db_exception::with_text(int32_t code, std::string_view argument) {
  return db_exception(code, counted_string(argument));
}

db_exception db_exception::with_whole_text(int32_t code, std::string_view argument) {
  return with_whole_texts(code, {argument});
}

db_exception db_exception::with_whole_texts(int32_t code, std::initializer_list<std::string_view> arguments) {
  std::string joined;
  bool first = true;
  for (const std::string_view argument : arguments) {
    if (!first) joined += kWholeTextSeparator;
    first = false;
    // Only the part just appended is cleaned, from start onwards, so the separators already placed
    // between earlier arguments survive. {"a;b", "c"} becomes "a;b", 0x1F, "c".
    const size_t start = joined.size();
    joined += argument;
    std::replace(joined.begin() + static_cast<std::ptrdiff_t>(start), joined.end(), kWholeTextSeparator, ' ');
  }
  return db_exception(code, counted_string(joined), kWholeTextSeparator);
}

db_exception db_exception::with_number(int32_t code, int64_t value) {
  // The longest int64_t, -9223372036854775808, takes 20 characters. to_chars writes no terminating
  // zero, so the length comes from the end pointer.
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
