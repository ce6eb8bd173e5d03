#include "dbengine/native/access_rights.h"

#include <cstring>

namespace tamrix {
namespace {

constexpr char kRightLetters[kAccessRightCount + 1] = "rwscm";
constexpr char kSigns[3] = {'-', '?', '+'};

int32_t rightOfLetter(char letter) {
  const char* found = std::strchr(kRightLetters, letter);
  return (found == nullptr || letter == '\0') ? -1 : static_cast<int32_t>(found - kRightLetters);
}

int32_t codeOfSign(char sign) {
  for (int32_t code = 0; code < 3; ++code) {
    if (kSigns[code] == sign) return code;
  }
  return -1;
}

}  // namespace

void set_access_code(int32_t& value, int32_t right, int32_t code) {
  const int32_t shift = 2 * right;
  value = static_cast<int32_t>((static_cast<uint32_t>(value) & ~(3u << shift)) |
                               ((static_cast<uint32_t>(code) & 3u) << shift));
}

int32_t access_code(int32_t value, int32_t right) { return (value >> (2 * right)) & 3; }

bool parse_access_text(const char* text, int32_t length, int32_t& value) {
  value = 0;
  return parse_access_pairs(text, length, value);
}

bool parse_access_pairs(const char* text, int32_t length, int32_t& value) {
  for (int32_t i = 0; i < length; i += 2) {
    const int32_t right = rightOfLetter(text[i]);
    if (right < 0 || i + 1 >= length) return false;
    const int32_t code = codeOfSign(text[i + 1]);
    if (code < 0) return false;
    set_access_code(value, right, code);
  }
  return true;
}

bool format_access_text(int32_t value, char* buffer, int32_t capacity, int32_t& length) {
  length = 0;
  for (int32_t right = 0; right < kAccessRightCount; ++right) {
    const int32_t code = access_code(value, right);
    if (code != accesscode::kAsRecord && code != accesscode::kGranted) continue;
    if (buffer == nullptr || length + 3 > capacity) {
      length = 0;
      return false;
    }
    buffer[length++] = kRightLetters[right];
    buffer[length++] = kSigns[code];
  }
  return true;
}

}  // namespace tamrix
