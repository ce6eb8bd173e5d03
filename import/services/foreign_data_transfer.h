#pragma once
// What the file commands ask of the foreign-data import: opening a file of
// another program's format (text, spreadsheets, the dataset library's
// formats) as a new workfile or as a page of an open one, and reading or
// writing foreign data for a group of series (READ, WRITE). The import
// subsystem installs its service at start-up; without one the default
// refuses with an error naming the file, so no workfile is half-made and no
// file is half-written.

#include <memory>
#include <span>

#include "runtime/text/vstring.h"

namespace tamrix {

class series_list;
class workbook;

// Where opened foreign data goes.
enum class ForeignDestination {
  kNewWorkfile,  // a new workfile (LOAD, OPEN)
  kNewPage,      // a new page of the target workbook (PAGELOAD, OPEN with ASPAGE)
  kActivePage,   // the target workbook's active page (IMPORT)
};

class ForeignDataTransfer {
 public:
  virtual ~ForeignDataTransfer() = default;
  // Opens the source (the file name in double quotes, then a blank and the
  // rest of the command's argument text) with the command's options as
  // typed, into the destination (the target is null for a new workfile).
  // False with an error pending (999 for a dialog the user cancelled).
  virtual bool transferForeignDataset(const vstring& sourceText, std::span<const vstring> rawOptions, workbook* target,
                           ForeignDestination destination) = 0;
  // READ (write false) fills the empty group with the series read from the
  // file the arguments name; WRITE writes the group's series there. False
  // with an error pending.
  virtual bool transferGroup(series_list& group, const vstring& arguments, std::span<const vstring> options,
                             bool write) = 0;
};

// The installed service; without one, the refusing default.
ForeignDataTransfer& foreignDataTransfer();
// Installs a service and returns the one it replaces; null installs the
// default again.
std::unique_ptr<ForeignDataTransfer> installForeignDataTransfer(
    std::unique_ptr<ForeignDataTransfer> transfer);

}  // namespace tamrix
