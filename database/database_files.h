#pragma once
// Databases and workfiles moved into each other: a page sized for objects of
// a database from their stored frequency, start and end; a database file
// (native, RATS, RATS portable, TSD, TSP portable, GiveWin) opened as a new
// workfile holding all its objects; a page's series saved as a database
// file; and the FETCH command that brings database entries into a page.
// Start-up installs these as the workfile layer's database services.

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "runtime/error_codes.h"
#include "runtime/text/vstring.h"

namespace tamrix {

class dbEntry;
class txDatabase;
class workbook;
class workfile;

inline constexpr int32_t kNotFoundOnDiskError = errorcode::kNotFoundOnDisk;
inline constexpr int32_t kMixedFrequencyError = 1638;

// A name as it goes into a command line: quoted when a blank, quote or
// parenthesis in it could end the list or start an option.
std::string commandQuotedName(std::string_view name);
// "WORD(D=alias[,extra]) name name ..." with every name and the alias quoted
// for the command language.
std::string composeDatabaseCommand(std::string_view word, std::string_view alias, std::string_view extraOption,
                                   std::span<const std::string> names);

// How the page's frequency is chosen when the objects hold several: 'L' the
// lowest, 'H' the highest, '=' one frequency required (error 1638 else).
struct DatabasePageRequest {
  std::string workfileName;
  workbook* target = nullptr;  // null: a new workfile
  char frequencyRule = 'L';
  bool ask = false;  // asks for the page settings (never in a program)
};

// What the sizing found for the objects.
struct DatabasePageSize {
  std::string rangeText;  // "Q 1990Q1 2004Q4", or only the frequency when mixed
  std::string statusText;
  bool mixed = false;          // dated and undated, or calendars that differ
  bool ranksDiffer = false;    // series of more than one frequency
};

// Reads the stored frequency, start and end of the entries' series (alpha
// series, groups and series) from the open or closed database; false with
// the error pending.
[[nodiscard]] bool sizePageForEntries(txDatabase& database, std::span<dbEntry* const> entries, char frequencyRule,
                                      DatabasePageSize& size);

// Makes a page that holds the entries (error 70 for none) in the request's
// workbook, or a new workfile; the workbook the page went to, null with the
// error pending.
workbook* makePageForDatabaseObjects(txDatabase& database, std::span<dbEntry* const> entries,
                                     const DatabasePageRequest& request);

// Opens the database file of the file type (8 to 14) as a new workfile of
// all its objects, fetched by one FETCH command. False with the error
// pending.
[[nodiscard]] bool openDatabaseFileAsWorkfile(const vstring& path, int32_t fileType, char frequencyRule,
                                              const vstring& workfileName);

// Saves the page's series (those of the list text when given, else all but
// the page's coefficient vector and residual series) as the database file.
// An existing database of that name is replaced only once every series was
// stored into a new database made beside it. False with the error pending.
[[nodiscard]] bool saveSeriesAsDatabaseFile(const vstring& path, workfile& page, const vstring& listText);

// The command processor's typed-command entry, installed at start-up; the
// command's failure stays pending. Without one a command is internal error
// 500.
using DatabaseCommandRunner = std::function<void(const std::string& line)>;
DatabaseCommandRunner installDatabaseCommandRunner(DatabaseCommandRunner runner);
void runDatabaseCommand(const std::string& line);

// Installs the open and save services above as the workfile layer's.
void installDatabaseFileServices();

}  // namespace tamrix
