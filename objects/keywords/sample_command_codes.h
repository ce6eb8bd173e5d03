#pragma once
// The command numbers of a sample object: the slot of each procedure word
// in its command table (from 200) and the code its dispatcher receives.
// Stored with views and typed through their words, so their values never
// change; the table names the words by these and the sample's procedures
// tell a command by them.

#include <cstdint>

namespace tamrix::samplecommand {

inline constexpr int32_t kSet = 220;  // SET

}  // namespace tamrix::samplecommand
