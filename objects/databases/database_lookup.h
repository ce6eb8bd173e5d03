#pragma once
// What @WLOOKUP and @WQUERY ask of databases: the names of a database's
// objects that a pattern and type words select, and the answer of a query.
// The database objects install the real lookup; until then no database can
// be opened by name and both answer error 400 with nothing found.

#include <memory>
#include <span>

namespace tamrix {

class vstring;

class DatabaseLookup {
 public:
  virtual ~DatabaseLookup() = default;
  // Appends to `out` the names (lower case, each followed by a blank) of the
  // named database's objects that match the pattern and one of the type
  // words (all types when none); false with the error pending.
  virtual bool objectNames(const vstring& database, const vstring& pattern,
                           std::span<const vstring> typeWords, vstring& out) = 0;
  // The names and attributes the condition selects, blank-separated; false
  // with the error pending.
  virtual bool query(const vstring& database, const vstring& condition, const vstring& attributes,
                     vstring& out) = 0;
};

// The installed lookup; without one, the lookup that opens no database.
DatabaseLookup& databaseLookup();
// Installs a lookup and returns the one it replaces; null installs the
// default again.
std::unique_ptr<DatabaseLookup> installDatabaseLookup(std::unique_ptr<DatabaseLookup> lookup);

}  // namespace tamrix
