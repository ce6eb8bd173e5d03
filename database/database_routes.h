#pragma once
// What the copy, delete and rename commands ask of databases: storing page
// objects into a database, copying between databases, fetching into a page,
// and deleting and renaming entries. Names and patterns are matched against
// the page or the database; an empty database text is the default database.

#include <cstdint>
#include <memory>

#include "runtime/text/vstring.h"

namespace tamrix {

class DatabaseRoutes {
 public:
  virtual ~DatabaseRoutes() = default;
  // Stores the active page's objects that the pattern names into the
  // database under the destination name (empty: their own names, mapped by
  // the patterns when either has wildcards); mode is the copy mode (0-3).
  // With noErrors each object's error is cleared (a user break stays).
  virtual bool storeObjects(const vstring& pattern, const vstring& database, const vstring& destination,
                            int32_t mode, bool noErrors);
  // Copies the entries the source names from one database to another.
  virtual bool copyBetweenDatabases(const vstring& sourceDatabase, const vstring& sourceName,
                                    const vstring& destinationDatabase, const vstring& destinationName,
                                    int32_t mode, bool noErrors);
  // Fetches the entries the name (or pattern) gives into the active page
  // with the copy mode as the first answer of the overwrite question; a
  // single entry takes a plain destination name that differs from its own.
  virtual bool fetchIntoPage(const vstring& database, const vstring& name, const vstring& destination,
                             int32_t mode);
  // Deletes the entries the names (or pattern) give; `answer` is the delete
  // answer of the command (6, 160, 7, 2) and is updated.
  virtual bool deleteEntries(const vstring& database, const vstring& names, int32_t& answer);
  // Renames the entries the old name (or pattern) gives.
  virtual bool renameEntries(const vstring& database, const vstring& oldName, const vstring& newName);

 protected:
  // The failure of a database that cannot be found: error 801 with its name.
  static bool notFound(const vstring& database);
};

// The routes the commands take.
DatabaseRoutes& databaseRoutes();

}  // namespace tamrix
