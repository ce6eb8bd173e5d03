#pragma once
// The command numbers of a text object: the slot of each view and procedure
// word in its command table (views below 200, procedures from 200; SAVE has
// a number among the views) and the code its dispatchers receive. Stored
// with views and typed through their words, so their values never change;
// the table names the words by these and the text object's views and
// procedures tell a command by them. Its members are textmember's
// (text_member_codes.h).

#include <cstdint>

namespace tamrix::textword {

inline constexpr int32_t kShowText = 0;          // TEXT
inline constexpr int32_t kSave = 1;              // SAVE
inline constexpr int32_t kStringVectorView = 2;  // the menu's string vector of the lines
inline constexpr int32_t kAppend = 201;          // APPEND
inline constexpr int32_t kClear = 202;           // CLEAR
inline constexpr int32_t kStringVector = 203;    // SVECTOR

}  // namespace tamrix::textword
