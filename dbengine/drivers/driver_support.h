#pragma once
// Small helpers that the drivers of other programs' files share: ASCII case
// and blank handling of the names and lines they read, little-endian words in
// byte buffers, and raising an error with an argument kept whole (names and
// paths come from files and users, and a ";" in them must not cut the
// message).

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "runtime/common/counted_string.h"
#include "runtime/common/stream_errors.h"

namespace tamrix::driver {

// Raises the code (the names are in runtime/common/db_exception.h and
// stream_errors.h) with one argument kept whole.
[[noreturn]] void fail(int32_t code, std::string_view argument);
// Raises the code with no argument.
[[noreturn]] void fail(int32_t code);

// A whole decimal number with an optional sign and at most 12 digits; false
// for anything else, blanks included.
[[nodiscard]] bool parseWholeNumber(std::string_view text, int64_t& value);
[[nodiscard]] bool parseWholeNumber(std::string_view text, int32_t& value);
// The engine's wildcard match ("*" any run, "?" one character), letters
// without case.
[[nodiscard]] bool matchesNoCase(std::string_view text, std::string_view pattern);

[[nodiscard]] inline std::string stringOf(const counted_string& text) { return std::string(text.view()); }
[[nodiscard]] inline counted_string countedOf(std::string_view text) { return counted_string(text); }

// Loads a vendor library by the program's name for it ("X.dll"): from the
// folder of this library first, then along the loader's search path. Null
// when neither has it.
[[nodiscard]] void* loadLibraryBeside(std::string_view dll_name);

// Little-endian words in byte buffers; the caller keeps the offsets inside.
[[nodiscard]] inline int32_t getInt32(const uint8_t* at) {
  return static_cast<int32_t>(static_cast<uint32_t>(at[0]) | static_cast<uint32_t>(at[1]) << 8 |
                              static_cast<uint32_t>(at[2]) << 16 | static_cast<uint32_t>(at[3]) << 24);
}
[[nodiscard]] inline int16_t getInt16(const uint8_t* at) {
  return static_cast<int16_t>(static_cast<uint16_t>(at[0] | at[1] << 8));
}
inline void putInt32(uint8_t* at, int32_t value) {
  const auto v = static_cast<uint32_t>(value);
  for (int i = 0; i < 4; ++i) at[i] = static_cast<uint8_t>(v >> (8 * i));
}
inline void putInt16(uint8_t* at, int16_t value) {
  const auto v = static_cast<uint16_t>(value);
  at[0] = static_cast<uint8_t>(v);
  at[1] = static_cast<uint8_t>(v >> 8);
}
[[nodiscard]] inline double getDouble(const uint8_t* at) {
  uint64_t bits = 0;
  for (int i = 7; i >= 0; --i) bits = bits << 8 | at[i];
  double value = 0;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}
inline void putDouble(uint8_t* at, double value) {
  uint64_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  for (int i = 0; i < 8; ++i) at[i] = static_cast<uint8_t>(bits >> (8 * i));
}

}  // namespace tamrix::driver
