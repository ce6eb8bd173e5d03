#pragma once
// The series-store database as callers use it: open a file, store, read,
// rename, copy and remove named objects, search the names with wildcard
// patterns, commit with Save or roll back with Restore, close.
//
// Names are compared without regard to the case of ASCII letters: the
// stored key is the name with its letters upper-cased. A name must have 1
// to 127 bytes; any other is refused before anything is copied (-1, false
// or null). Failures are results only, never exceptions.

#include <string>

#include "readers/serstore/fdb_object.h"
#include "readers/serstore/name_scan.h"

namespace tamrix::serstore {

class IFdbDb {
 public:
  // Deletes the database; an open file is synced and closed, not committed.
  virtual void Destroy() = 0;
  // Mode 0 reads an existing file, 1 reads and writes one (creating it only
  // when there is none), 2 creates or empties one and writes in place.
  // 0, -1 nothing opened, -2 not a series-store file, -3 reading it failed.
  virtual int Open(const char* path, int mode) = 0;
  // Commits; -1 when not open for writing.
  virtual int Save() = 0;
  // Drops unsaved changes and loads the committed state; -1 when not open
  // for writing, -2 when the file no longer loads (the database is closed).
  virtual int Restore() = 0;
  // Closes without committing; -1 when not open.
  virtual int Close() = 0;
  // Stores the object under its name, replacing what was there; 0 or -1.
  virtual int objSet(CFdbObject* obj) = 0;
  // A new object with the record (its values too), named with the key; the
  // caller releases it with CFdbObject::delFdbObject. Null when not found.
  virtual CFdbObject* objGet(const char* name) = 0;
  virtual bool objRemove(const char* name) = 0;
  // False when the new name exists or the old one does not.
  virtual bool objRename(const char* from, const char* to) = 0;
  // Stores a copy of the record under the new name, replacing what was there.
  virtual bool objCopy(const char* from, const char* to) = 0;
  // As objGet without the values (the header still gives their size).
  virtual CFdbObject* objGetMeta(const char* name) = 0;
  // The next matching name of a search, valid until the next call; null at
  // the end.
  virtual const char* objGetNextName(void* search) = 0;
  // The next match with its header and metadata, no values.
  virtual CFdbObject* objGetNextMeta(void* search) = 0;
  // A search over the names that match the pattern ('*' any run, '?' one
  // character, '^c' one character other than c, '[...]' one of a set with
  // ranges x-y), in name order; null when not open or the pattern is 256
  // bytes or longer.
  virtual void* objSearchInit(const char* pattern) = 0;
  // Ends a search and clears the handle; an unknown handle is ignored.
  virtual void objSearchTerminate(void*& search) = 0;
  virtual bool objExists(const char* name) = 0;
  // The header's creation and update times; -1 when not open.
  virtual long getCreateDate() = 0;
  virtual long getUpdateDate() = 0;

 protected:
  ~IFdbDb() = default;
};

// Whether the text matches the pattern, both upper-case already.
bool wildcmp(std::string_view text, std::string_view pattern);

// The state of one name search.
class CLoopState {
 public:
  virtual ~CLoopState() = default;

  std::string pattern;
  // The pattern's literal part before its first '*', '?', '[' or '^'.
  std::string prefix;
  std::string current;
  NameScan scan;
  bool ended = false;
};

}  // namespace tamrix::serstore
