#pragma once
// What LOAD asks of the database subsystem for a database file (".tdb" and
// the formats of other programs' databases): its series opened as a new
// workfile of one frequency. Start-up installs the service of
// database/database_files.h; without it the default opens nothing and
// refuses with an error naming the file.

#include <cstdint>
#include <memory>

#include "runtime/text/vstring.h"

namespace tamrix {

class DatabaseWorkfileOpener {
 public:
  virtual ~DatabaseWorkfileOpener() = default;
  // Opens the database file of the type (8 to 14) as a new workfile of the
  // frequency letter ("L": the lowest the database holds, "H" the highest,
  // "=": one frequency required), named by
  // workfileName (empty: after the file). False with an error pending.
  virtual bool openAsWorkfile(const vstring& path, int32_t type, char frequencyLetter,
                              const vstring& workfileName) = 0;
};

DatabaseWorkfileOpener& databaseWorkfileOpener();
// Installs a service and returns the one it replaces; null installs the
// default again.
std::unique_ptr<DatabaseWorkfileOpener> installDatabaseWorkfileOpener(
    std::unique_ptr<DatabaseWorkfileOpener> opener);

}  // namespace tamrix
