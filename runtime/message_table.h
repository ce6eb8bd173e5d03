#pragma once
// The program's error message table: the text of error code c is the message
// resource numbered 2000 + c, kept in resources/messages.tsv.

#include <cstdint>
#include <string_view>

namespace tamrix {

inline constexpr int32_t kMessageResourceBase = 2000;
// At most this many characters of a message are read.
inline constexpr int32_t kMaxMessageLength = 191;

// The Windows-1252 text of an error code; empty when the table has no row for it.
std::string_view errorMessageText(int32_t code);

}  // namespace tamrix
