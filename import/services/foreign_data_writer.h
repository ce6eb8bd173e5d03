#pragma once
// What saving a page in a foreign format asks of the import subsystem: the
// export of a page to a dataset library format, installed at start-up by
// the import subsystem (which sits above the workfiles).

#include <memory>
#include <span>

#include "runtime/text/vstring.h"

namespace tamrix {

class workfile;

class ForeignDataWriter {
 public:
  virtual ~ForeignDataWriter() = default;
  // Writes the page to the target the text names (the file, then any table
  // part and clauses) in the format the options and the name give; false
  // with an error pending when it could not.
  virtual bool exportForeignDataset(const vstring& text, workfile& page, std::span<const vstring> options) = 0;
};

// The installed export; null before start-up installs it.
ForeignDataWriter* foreignDataWriter();
std::unique_ptr<ForeignDataWriter> installForeignDataWriter(std::unique_ptr<ForeignDataWriter> writer);

}  // namespace tamrix
