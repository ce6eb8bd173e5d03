#pragma once
// The database specification dialog as its callers run it: the template of
// the format's kind, reopened when the format changes kind, with the
// registry browse and "Add to Registry" behind its buttons and the password
// asked a second time for a new database.

#include <cstdint>
#include <optional>

#include "database/db_registry.h"

namespace tamrix {

// The runner's modes.
namespace specmode {
inline constexpr int32_t kSpecification = 0;
inline constexpr int32_t kNewDatabase = 1;
inline constexpr int32_t kCopyDestination = 2;
inline constexpr int32_t kRegistryEntry = 3;
}  // namespace specmode

// Controls of the specification templates.
inline constexpr int32_t kSpecName = 340;
inline constexpr int32_t kSpecFormat = 1177;
inline constexpr int32_t kSpecServer = 1180;
inline constexpr int32_t kSpecUser = 1179;
inline constexpr int32_t kSpecPassword = 1176;
inline constexpr int32_t kSpecAlias = 1172;
inline constexpr int32_t kSpecSearch = 1173;
inline constexpr int32_t kSpecDatabank = 1171;
inline constexpr int32_t kSpecConnection = 1175;
inline constexpr int32_t kSpecBrowseFiles = 1178;
inline constexpr int32_t kSpecBrowseRegistry = 1182;
inline constexpr int32_t kSpecAddToRegistry = 1170;
// Controls of the registry browse ("DB_RegBrowse").
inline constexpr int32_t kRegBrowseList = 1815;
inline constexpr int32_t kRegBrowseEdit = 1183;
inline constexpr int32_t kRegBrowseSelect = 1184;

// The file dialog's filter kind of the database files.

inline constexpr int32_t kPasswordsDifferError = 803;
inline constexpr int32_t kAliasNeededError = 1021;

// Runs the specification dialog over the record: 1 on OK, 2 when cancelled
// (also in the password's second asking), or another button of the
// dialog's own.
int32_t runDatabaseSpecDialog(DatabaseSpecRecord& record, int32_t mode);

// "Select Database from  Registry": the chosen entry, or nothing.
std::optional<DBRegistryEntry> browseRegistry();

// "Add to Registry" of the record: an empty alias is error 1021; a
// registered alias is overwritten only after the question. The record takes
// the entry's normalised values and the registry file is written. False
// with the error pending, or when the user said No.
bool addSpecToRegistry(DatabaseSpecRecord& record);

}  // namespace tamrix
