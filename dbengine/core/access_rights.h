#pragma once
// Access values of the security model: a 2-bit code for each of five rights
// (read, write, security, create, maintain; right n in bits 2n and 2n + 1),
// written as pairs of a right letter and a sign ("r+w-s?"): "-" denied, "?"
// decided by the record's own access record, "+" granted.

#include <cstdint>

#include "runtime/common/counted_string.h"

namespace tamrix {

class readable_stream;
class writeable_stream;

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
// parse_access_pairs over a whole string.
[[nodiscard]] bool parse_access_string(const counted_string& text, int32_t& value);

// Who owns a record or a database and what owner, group and everyone else
// may do with it: the owner's user number, the group's number and three
// access values. Stored as five int32 in this order.
struct access_record {
  int32_t owner = 0;
  int32_t group = -1;
  int32_t owner_access = 0;
  int32_t group_access = 0;
  int32_t other_access = 0;
};

void read_access_record(access_record& record, readable_stream& stream);
void write_access_record(const access_record& record, writeable_stream& stream);
// The owner and group given and the access values of an access text.
// False when a part of the text did not parse (the other parts still apply).
[[nodiscard]] bool make_access_record(int32_t owner, int32_t group, const counted_string& text,
                                      access_record& record);
// "owner:group:other", each part pairs applied to the value as it stands;
// parts beyond the third are ignored. False when any part fails, the others
// still being applied.
[[nodiscard]] bool parse_access_record_text(access_record& record, const counted_string& text);
// The code of a right for a user: the owner access for the owner, else the
// group access when the user's groups hold the record's group, else the
// other access.
[[nodiscard]] int32_t check_access(const access_record& record, int32_t user, const int32_t* groups,
                                   int32_t group_count, int32_t right);

}  // namespace tamrix
