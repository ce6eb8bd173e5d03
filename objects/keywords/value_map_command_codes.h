#pragma once
// The command numbers of a value map: the slot of each view and procedure
// word in its command table (views below 200, procedures from 200) and the
// code its dispatchers receive; the sort a menu reaches has a number of its
// own. Stored with views and typed through their words, so their values
// never change; the table names the words by these and the value map's
// views and procedures tell a command by them.

#include <cstdint>

namespace tamrix::valmapcommand {

// Views.
inline constexpr int32_t kSpreadsheet = 0;  // SPREADSHEET, SHEET
inline constexpr int32_t kStats = 1;        // STATS
inline constexpr int32_t kSort = 2;         // the menu's sort of the entries
inline constexpr int32_t kUsage = 3;        // USAGE

// Procedures.
inline constexpr int32_t kAppend = 201;  // APPEND, ADD

}  // namespace tamrix::valmapcommand
