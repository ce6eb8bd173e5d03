#pragma once
// Globally unique identifiers of the object layer: the 128-bit names of
// classes, interfaces and type libraries, written as
// "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}". Constants are read from that
// text at compile time, so a mistyped identifier fails the build.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tamrix::platform {

struct Guid {
  uint32_t data1 = 0;
  uint16_t data2 = 0;
  uint16_t data3 = 0;
  uint8_t data4[8] = {};

  friend constexpr bool operator==(const Guid&, const Guid&) = default;
};

namespace guid_detail {

constexpr int32_t hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The value of `digits` hexadecimal digits at `at`; -1 when one is no digit.
constexpr int64_t hexField(std::string_view text, size_t at, size_t digits) {
  int64_t value = 0;
  for (size_t i = 0; i < digits; ++i) {
    const int32_t d = hexDigit(text[at + i]);
    if (d < 0) return -1;
    value = value * 16 + d;
  }
  return value;
}

}  // namespace guid_detail

// Reads the braced text form (hexadecimal digits in either case); nothing for
// any other text.
constexpr std::optional<Guid> parseGuid(std::string_view text) {
  using guid_detail::hexField;
  if (text.size() != 38 || text[0] != '{' || text[37] != '}' || text[9] != '-' || text[14] != '-' ||
      text[19] != '-' || text[24] != '-') {
    return std::nullopt;
  }
  Guid g;
  const int64_t d1 = hexField(text, 1, 8);
  const int64_t d2 = hexField(text, 10, 4);
  const int64_t d3 = hexField(text, 15, 4);
  if (d1 < 0 || d2 < 0 || d3 < 0) return std::nullopt;
  g.data1 = static_cast<uint32_t>(d1);
  g.data2 = static_cast<uint16_t>(d2);
  g.data3 = static_cast<uint16_t>(d3);
  constexpr size_t kByteAt[8] = {20, 22, 25, 27, 29, 31, 33, 35};
  for (size_t i = 0; i < 8; ++i) {
    const int64_t b = hexField(text, kByteAt[i], 2);
    if (b < 0) return std::nullopt;
    g.data4[i] = static_cast<uint8_t>(b);
  }
  return g;
}

// A constant from its text; not a constant expression when the text is no GUID.
consteval Guid guidOf(std::string_view text) {
  const std::optional<Guid> g = parseGuid(text);
  if (!g) throw "not a GUID text";
  return *g;
}

// The braced text form with upper-case digits.
std::string guidText(const Guid& guid);

inline constexpr Guid kNullGuid{};

}  // namespace tamrix::platform
