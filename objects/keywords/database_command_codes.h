#pragma once
// The command numbers of a database's window: the slot of each word in the
// command table every kind of database shares, and the codes of the views
// its menu reaches. Stored with views and typed through their words, so
// their values never change; the table names the words by these and the
// database's views and procedures tell a command by them.

#include <cstdint>

namespace tamrix::databasecommand {

inline constexpr int32_t kShowAll = 10;            // the menu's list of every object
inline constexpr int32_t kEasyQuery = 11;          // the menu's easy query
inline constexpr int32_t kAdvancedQuery = 12;      // the menu's query
inline constexpr int32_t kPack = 13;               // PACK
inline constexpr int32_t kCheck = 14;              // the menu's check of the files
inline constexpr int32_t kRename = 15;             // the menu's rename
inline constexpr int32_t kRepair = 21;             // the menu's repair
inline constexpr int32_t kStatistics = 25;         // the summary of the database as text
inline constexpr int32_t kAliasMap = 26;           // the alias map
inline constexpr int32_t kLinkOptions = 27;        // the menu's link options
inline constexpr int32_t kRegistryEntry = 28;      // the registry's entry of the database
inline constexpr int32_t kRegistry = 29;           // the database registry
inline constexpr int32_t kFormatPreferences = 32;  // the menu's format preferences

}  // namespace tamrix::databasecommand
