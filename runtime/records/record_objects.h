#pragma once
// What a workfile file needs of the objects it stores: the object factory,
// which builds an object from its record by the record type code, and the
// mapping between directory entries and objects. Objects live above the
// runtime, so the workfile layer installs the implementation at start-up;
// workIOFile reaches it through this interface.

#include <cstdint>

#include "runtime/records/obj_ref.h"

namespace tamrix {

class object;
class workIOFile;
struct DirEntry;

class RecordObjects {
 public:
  virtual ~RecordObjects() = default;

  // The object the reference's record holds, owned by the caller; null for
  // type 0 (no error), and with error 456 for a code no class reads.
  virtual object* buildObject(workIOFile& file, const ObjRef& ref, object* owner) = 0;
  // Fills an entry from the object's header; writes its label text.
  virtual void fillEntry(workIOFile& file, DirEntry& entry, object& o) = 0;
  // Gives a loaded object the entry's name, header bytes, labels and time.
  virtual void applyEntry(workIOFile& file, const DirEntry& entry, object& o) = 0;
  // The object of a directory entry, named and with its attributes; null
  // with an error pending when it cannot be loaded.
  virtual object* loadEntry(workIOFile& file, int32_t index) = 0;
  // The first word of the object's change stamp; 0 when it has none.
  virtual int32_t changeTime(const object& o) const = 0;
};

// Installs the implementation and answers the one it replaces.
RecordObjects* installRecordObjects(RecordObjects* objects);
RecordObjects* recordObjects();

}  // namespace tamrix
