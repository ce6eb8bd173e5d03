#pragma once
// The object-name rule of the native database, usable with or without an
// open database: what a legal name is, and how any text is turned into
// one. The native server applies it with the width of its own name field;
// name proposals apply it with the width of the format's newest layout.

#include <cstdint>
#include <string_view>

#include "runtime/common/counted_string.h"

namespace tamrix {

// The characters besides letters and digits that a native name may hold
// after its first character.
inline constexpr std::string_view kNativeNameExtras = "_$";

// The reserved words that no object name may be (lower case).
[[nodiscard]] bool is_reserved_object_name(const counted_string& lower_name);

// Trailing blanks are ignored. Illegal: empty, longer than `width`, a first
// character other than a letter or "_", a later one other than a letter,
// digit, "_" or "$", or a reserved word.
[[nodiscard]] bool is_legal_native_name(const char* characters, int32_t length, int32_t width);

// Makes the name legal in place; 1 when it changed. Only the part after the
// first "\" is kept (that alone is no change); a name of digits only gets
// the prefix "num"; a leading digit the prefix "_"; an illegal first
// character becomes its plain letter or "_"; a later character that is not
// a letter, digit or one of `extras` becomes its plain letter or the first
// of `extras` ("_" when `extras` is empty); a reserved word gets the prefix
// "_"; the result is cut to `width`.
int32_t make_legal_native_name(counted_string& name, int32_t width,
                               std::string_view extras = kNativeNameExtras);

// The width of the name field of the layout a new database of the format
// gets (the older native format 24 has the narrower one); 0 for a format
// that is not native.
[[nodiscard]] int32_t native_name_width(int32_t format_id);

// The native rule for a name proposal: the option text gives the extra
// characters, "_$" when it is absent or empty. Answers 0 and leaves the
// name alone for any format but the native one (1).
int32_t legal_name_rule(counted_string& name, int32_t format_id, const counted_string* extras);

// The rule of names proposed for a workfile read as a database (format 18):
// the native rule with "$" and "_" as the extra characters, cut to the 24
// characters a workfile object name may have. The option text plays no
// part. Answers 0 and leaves the name alone for any other format.
int32_t workfile_legal_name(counted_string& name, int32_t destination_format, const counted_string* option);

}  // namespace tamrix
