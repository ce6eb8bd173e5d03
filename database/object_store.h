#pragma once
// Storing page objects into databases and files of their own, and fetching
// them back: the work of the STORE and FETCH commands.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "runtime/text/vstring.h"

namespace tamrix {

class DBIOSpecification;
class nobject;
class workfile;

// Where one store of one object writes: a database (by its text) or, with
// the text empty, a file of its own. Every step of the store (the check for
// a stored object of the name, the read of the stored copy a merge takes,
// the write) goes through the one specification the destination builds at
// its first use; a build that leaves an error pending is not kept, so the
// next step builds (and reports) again.
class StoreDestination {
 public:
  explicit StoreDestination(const vstring& database);
  ~StoreDestination();
  StoreDestination(const StoreDestination&) = delete;
  StoreDestination& operator=(const StoreDestination&) = delete;

  const vstring& database() const { return database_; }
  bool isFile() const { return database_.isEmpty(); }
  // The database's specification with the size hint of what is to be
  // written (-1 for a read or a look-up); null with the error pending when
  // it cannot be built.
  DBIOSpecification* specification(int32_t sizeHint);

 private:
  vstring database_;
  std::unique_ptr<DBIOSpecification> specification_;
};

// The default extension of a file of its own for an object type: ".DB" for
// numeric series (the series text file), one of the other entries of the
// fetch search list for every other class.
const char* defaultStoreExtension(int32_t typeCode);

// Writes the object under the name into the database, or into the file of
// that name when the database text is empty: a numeric series as a series
// text file, every other object as a one-object workfile. Without overwrite
// an object or file that exists is error 802. 1 on success, 0 with an error
// pending.
int32_t storeToDatabase(nobject& object, const vstring& name, StoreDestination& destination, bool overwrite);

// The same without the series store forms: the object written as it is (an
// object that writes others with it, a group with its series, gives the
// entries of all of them).
int32_t storeObjectWhole(nobject& object, const vstring& name, StoreDestination& destination, bool overwrite,
                         int32_t entries = 1);

// Stores the object to the target ("database::name" or a path) with the
// overwrite, merge and protect choices of the mode and their questions, and
// returns the mode for the objects that follow (2 cancels the run).
int32_t storeToFile(nobject& object, const vstring& target, int32_t mode);

// A target: the database's alias, "::" and the name's base name; without a
// database the name as a full path with the object's default extension.
vstring composeStoreTarget(const vstring& name, const vstring& database, const nobject& object);

// Lets go of the page that the merging stores of series of one database
// command write their merged copies from (DatabaseCommandScope ends it).
void releaseMergePage();

// Fetches one name or pattern from the database into the page (the names
// the pattern matches in the database); 182 for a name the database lacks.
// A single name given `as` enters the page under that name instead.
bool fetchNamed(workfile& page, const vstring& name, const vstring& database, int16_t conversionCode,
                const vstring* as = nullptr);

// Fetches the name from the first database of the registry's search order
// that holds it (the default database first or last where the registry
// puts it); 182 "after database search" when none does.
bool fetchBySearch(workfile& page, const vstring& name, int16_t conversionCode);

// Error 182 with "DATABASE::NAME".
void reportNotFound(const vstring& database, const vstring& name);

}  // namespace tamrix
