#pragma once
// Directory entries and the objects they stand for: an entry is filled from
// a named object's header when the object is written, and given back to the
// object built from the entry's record when it is loaded. The workfile file
// reaches these through RecordObjects (runtime/records/record_objects.h),
// which workfileRecordObjects implements; start-up installs it.
//
// Entry fields and header fields: code word and the series setting, created
// flag (byte 64) and the listed flag, flag 35 (byte 72) and the last view
// code, display codes (66-70) and the four display bytes and the state byte.

#include <cstdint>

namespace tamrix {

class RecordObjects;
class nobject;
class object;
class vstring;
class workIOFile;
struct DirEntry;

// Fills the entry from the object and writes its label text into the file;
// error 503 for a name of 30 or more characters. The record reference and
// the attribute record reference are left as they are.
void fillDirectoryEntry(workIOFile& file, DirEntry& entry, object& o);

// Names the object as the entry says in the active page (a reserved or
// illegal name is tried with "X" appended, then a free name is taken, and
// the status line says so), then gives it the entry's header bytes, its
// labels and the older of the two change times.
void applyDirectoryEntry(workIOFile& file, const DirEntry& entry, object& o);

// The object of the entry at the index, named and with its attribute chain
// read; null with an error pending when it cannot be loaded (the half-built
// object is destroyed).
object* loadDirectoryEntry(workIOFile& file, int32_t index);

// While one is open on the thread and the active page lists no object,
// the objects that entries load take their names in their headers alone, in
// none of the page's lists (a holder page whose objects are placed into
// another page and go): each name is checked as an object name, as a
// rename checks it; the page's placeholders are neither asked nor told, as
// the name is in none of its lists. Whoever loads them owns them then.
class UnlistedEntryNames {
 public:
  UnlistedEntryNames();
  ~UnlistedEntryNames();
  UnlistedEntryNames(const UnlistedEntryNames&) = delete;
  UnlistedEntryNames& operator=(const UnlistedEntryNames&) = delete;

  static bool isOpen();

 private:
  bool outer_;
};

// Names a loaded object in the active page as its rename does (false, the
// error pending, when the name is refused), but under UnlistedEntryNames in
// its header alone, and there without a touch when its change time is set
// next (from its entry).
bool nameLoadedObject(nobject& o, const vstring& name, bool changeTimeFollows = false);

RecordObjects& workfileRecordObjects();

}  // namespace tamrix
