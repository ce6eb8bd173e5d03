#pragma once
// Access values of the security model: a 2-bit code for each of five rights
// (read, write, security, create, maintain; right n in bits 2n and 2n + 1),
// written as pairs of a right letter and a sign ("r+w-s?"): "-" denied, "?"
// decided by the record's own access record, "+" granted.

#include <cstdint>

namespace tamrix {

namespace accesscode {
inline constexpr int32_t kDenied = 0;
inline constexpr int32_t kAsRecord = 1;
inline constexpr int32_t kGranted = 2;
}  // namespace accesscode

inline constexpr int32_t kAccessRightCount = 5;

void set_access_code(int32_t& value, int32_t right, int32_t code);
[[nodiscard]] int32_t access_code(int32_t value, int32_t right);

// Reads letter-sign pairs from the start into a value that starts at 0;
// false on a letter that names no right, a sign that is not "+", "-" or "?",
// or a letter without its sign.
[[nodiscard]] bool parse_access_text(const char* text, int32_t length, int32_t& value);
// The same pairs applied to the value as it stands.
[[nodiscard]] bool parse_access_pairs(const char* text, int32_t length, int32_t& value);
// Letter and sign of every right whose code is 1 or 2, in the order r, w, s,
// c, m (denied rights are left out); no NUL. False, with length 0, when a
// pair and a terminator would not fit.
[[nodiscard]] bool format_access_text(int32_t value, char* buffer, int32_t capacity, int32_t& length);

}  // namespace tamrix
