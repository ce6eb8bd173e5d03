#pragma once
// What fetching from a database asks of the database subsystem: bringing one
// object of a helper workfile into the active page (each object's fetch
// operation), the database's alias list for names it cannot store. The
// database subsystem installs its fetch at start-up; without one every
// operation is error 500 and nothing is fetched.

#include <cstdint>
#include <memory>

#include "runtime/text/vstring.h"

namespace tamrix {

class nobject;
class workfile;

class DatabaseFetch {
 public:
  virtual ~DatabaseFetch() = default;
  // Brings the object of the source page into the active page; false with an
  // error pending when it could not.
  virtual bool fetchObject(nobject& object, workfile& source, int32_t databaseHandle,
                           const vstring& databaseName) = 0;
  // Whether the database keeps an alias list.
  virtual bool keepsAliases(int32_t databaseHandle) = 0;
  // The alias stored for the name; empty when none.
  virtual vstring aliasOf(int32_t databaseHandle, const vstring& name) = 0;
  virtual void storeAlias(int32_t databaseHandle, const vstring& name, const vstring& alias) = 0;
};

// The installed fetch; without one, the fetch that refuses with error 500.
DatabaseFetch& databaseFetch();
// Installs a fetch and returns the one it replaces; null removes it.
std::unique_ptr<DatabaseFetch> installDatabaseFetch(std::unique_ptr<DatabaseFetch> fetch);

}  // namespace tamrix
