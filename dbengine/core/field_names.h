#pragma once
// The numbers by which the record model addresses the fields of an object
// record header: 22 built-in names (0-21) and custom attribute names, which
// get the next number (22, 23, ...) in order of first use for the life of the
// library. Names are matched without regard to case and kept in lower case.
// The registry is one per library, filled on first use; it is not locked.

#include <cstdint>

#include "runtime/common/counted_string.h"

namespace tamrix {

namespace headerfield {
inline constexpr int32_t kName = 0;
inline constexpr int32_t kType = 1;
inline constexpr int32_t kLastUpdate = 2;
inline constexpr int32_t kFreq = 3;
inline constexpr int32_t kStart = 4;
inline constexpr int32_t kEnd = 5;
inline constexpr int32_t kObs = 6;
inline constexpr int32_t kConvertLoHi = 7;
inline constexpr int32_t kConvertHiLo = 8;
inline constexpr int32_t kDisplayName = 9;
inline constexpr int32_t kDescription = 10;
inline constexpr int32_t kSource = 11;
inline constexpr int32_t kUnits = 12;
inline constexpr int32_t kRemarks = 13;
inline constexpr int32_t kHistory = 14;
inline constexpr int32_t kLabel = 15;
inline constexpr int32_t kIdSpec = 16;
inline constexpr int32_t kPage = 17;
inline constexpr int32_t kFreqEx = 18;
inline constexpr int32_t kDepType = 19;
inline constexpr int32_t kDepSpec = 20;
inline constexpr int32_t kLinkId = 21;
inline constexpr int32_t kFirstCustom = 22;
}  // namespace headerfield

// The number of a field name. An unknown name becomes a custom name when
// allowed; otherwise, and for a custom name when custom names are not
// allowed, db_exception 900.
[[nodiscard]] int32_t field_number_from_name(const counted_string& name, bool allow_custom);
[[nodiscard]] bool is_valid_field_name(const counted_string& name, bool allow_custom);
// The built-in name of 0-21, the registered custom name above; empty for a
// number without a name.
[[nodiscard]] counted_string field_name_from_number(int32_t number);
// 22 until the registry is first used, then the number of registered names.
[[nodiscard]] int32_t field_name_count();
// Every registered name except "label", "idspec", "freqex", "linkid" and
// "page", in number order, joined by the separator.
[[nodiscard]] counted_string field_name_list(const counted_string& separator);

}  // namespace tamrix
