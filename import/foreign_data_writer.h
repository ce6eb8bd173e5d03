#pragma once
// What saving a page in a foreign format asks of the import subsystem: the
// foreign data writer (text, ".wf2", databases and the dataset library's
// formats). The dataset library's writer installs itself when it is built;
// until then the default writes nothing and refuses with an error naming the
// file, so no file is ever left half-written or mislabelled.

#include <memory>
#include <span>

#include "runtime/text/vstring.h"

namespace tamrix {

class workfile;

class ForeignDataWriter {
 public:
  virtual ~ForeignDataWriter() = default;
  // Writes the page to the path in the format the options and the path name;
  // false with an error pending when it could not.
  virtual bool writeForeignData(const vstring& path, workfile& page, std::span<const vstring> options) = 0;
};

ForeignDataWriter& foreignDataWriter();
std::unique_ptr<ForeignDataWriter> installForeignDataWriter(std::unique_ptr<ForeignDataWriter> writer);

}  // namespace tamrix
