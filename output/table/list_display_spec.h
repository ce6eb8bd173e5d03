#pragma once
// The display settings a view attaches to a variable list (the group
// report's settings, for one): the list owns them and destroys them with
// itself or when they are replaced.
//
// In a workfile the settings travel inside the list's record as a nested
// record of their own. The view that owns the settings class writes them
// (writeRecord) and installs the reader that builds them back at start-up;
// without a reader, stored settings are passed over.

#include <memory>

namespace tamrix {

class workIOFile;
struct ObjRef;

class ListDisplaySpec {
 public:
  virtual ~ListDisplaySpec() = default;
  // Writes the settings as a record of the file and fills the reference; the
  // default writes nothing and leaves the reference empty.
  virtual void writeRecord(workIOFile& file, ObjRef& ref);
};

// Builds settings back from the record the reference names; null when it
// cannot (an error may be pending).
using ListDisplaySpecReader = std::unique_ptr<ListDisplaySpec> (*)(workIOFile& file, const ObjRef& ref);

// Installs the reader and answers the one it replaces.
ListDisplaySpecReader installListDisplaySpecReader(ListDisplaySpecReader reader);
ListDisplaySpecReader listDisplaySpecReader();

}  // namespace tamrix
