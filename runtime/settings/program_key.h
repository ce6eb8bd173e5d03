#pragma once
// The key text that encrypted program files open under: a setting of its
// own beside the settings record. The settings store reads it at start-up
// from its sealed form in the settings file (never kept there in clear) and
// writes it back sealed; empty means none, and encrypted programs are
// refused.

#include <string>
#include <string_view>

namespace tamrix {

const std::string& programKey();
void setProgramKey(std::string_view key);
// Overwrites the key's characters before it is emptied (at exit).
void clearProgramKey();

}  // namespace tamrix
