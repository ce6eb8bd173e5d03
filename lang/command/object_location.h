#pragma once
// Object specifications of the copy, delete and rename commands: up to four
// leading colons, a container (a workfile or a database) before "::", a page
// before "\" and the object name or name pattern. One or three colons name a
// workfile, two or four a database; without colons an open workfile's name
// or path names it, anything else is a database.

#include "runtime/text/vstring.h"

namespace tamrix {

class Page;
class workbook;
class workfile;

// Errors of the specifications.
inline constexpr int32_t kBadObjectSpecError = 1752;
// The name of the default database.
inline constexpr const char* kDefaultDatabaseName = "_DEF_DB_";

struct ObjectLocation {
  bool isDatabase = false;
  vstring container;  // the database (or workfile) name as given
  vstring name;       // the object name or pattern (for a database with its page in front)
  workbook* book = nullptr;
  workfile* page = nullptr;
};

// Reads the specification; `defaultName` stands for an empty name, and for
// "*" when it has no wildcards. False with error 1752 (the specification as
// second text) for five or more leading colons, "::" after three or four,
// an unknown workfile or page, an empty name or no active workfile.
[[nodiscard]] bool parseObjectLocation(const vstring& specification, const vstring& defaultName,
                                       ObjectLocation& out);

// The workbook of the active page; null when no workfile is open.
workbook* activeWorkbook();

// Saves the active workfile, its current page and the active page, and
// restores them when it goes (the workfile's page only while it is open).
class SavedWorkfile {
 public:
  SavedWorkfile();
  ~SavedWorkfile();
  SavedWorkfile(const SavedWorkfile&) = delete;
  SavedWorkfile& operator=(const SavedWorkfile&) = delete;

 private:
  Page* active_;
  workbook* book_;
  workfile* page_ = nullptr;
};

}  // namespace tamrix
