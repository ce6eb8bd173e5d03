#include "dbengine/core/access_rights.h"

#include <cstring>
#include <string_view>

#include "runtime/common/byte_stream.h"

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

bool parse_access_string(const counted_string& text, int32_t& value) {
  return parse_access_pairs(text.text(), text.length(), value);
}

void read_access_record(access_record& record, readable_stream& stream) {
  record.owner = stream.read_long();
  record.group = stream.read_long();
  record.owner_access = stream.read_long();
  record.group_access = stream.read_long();
  record.other_access = stream.read_long();
}

void write_access_record(const access_record& record, writeable_stream& stream) {
  stream.write_long(record.owner);
  stream.write_long(record.group);
  stream.write_long(record.owner_access);
  stream.write_long(record.group_access);
  stream.write_long(record.other_access);
}

bool make_access_record(int32_t owner, int32_t group, const counted_string& text, access_record& record) {
  record = access_record{owner, group, 0, 0, 0};
  return parse_access_record_text(record, text);
}

bool parse_access_record_text(access_record& record, const counted_string& text) {
  int32_t* values[3] = {&record.owner_access, &record.group_access, &record.other_access};
  const std::string_view whole = text.view();
  bool ok = true;
  size_t start = 0;
  for (int32_t part = 0; part < 3 && start <= whole.size(); ++part) {
    size_t end = whole.find(':', start);
    if (end == std::string_view::npos) end = whole.size();
    const std::string_view piece = whole.substr(start, end - start);
    if (!parse_access_pairs(piece.data(), static_cast<int32_t>(piece.size()), *values[part])) ok = false;
    start = end + 1;
  }
  return ok;
}

int32_t check_access(const access_record& record, int32_t user, const int32_t* groups, int32_t group_count,
                     int32_t right) {
  if (user == record.owner) return access_code(record.owner_access, right);
  for (int32_t i = 0; i < group_count; ++i) {
    if (groups[i] == record.group) return access_code(record.group_access, right);
  }
  return access_code(record.other_access, right);
}

}  // namespace tamrix
