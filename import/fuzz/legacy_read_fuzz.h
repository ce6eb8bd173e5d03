#pragma once
// What the READ fuzz targets share: the input written to a file, read by
// the file kind into a matrix target of our own that checks every cell it
// is handed. Oracles: no read outside the input (the sanitizers), every
// stored cell inside the target, and a read that ends, with or without an
// error, and leaves nothing else behind.

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "import/services/foreign_file_options.h"
#include "import/legacy/foreign_file.h"
#include "import/legacy/foreign_target.h"
#include "platform/testing/fuzz_support.h"
#include "runtime/missing_value.h"
#include "runtime/text/io_specification.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"

namespace tamrix::fuzzing {

class CheckingTarget final : public ForeignTarget {
 public:
  static constexpr int32_t kRows = 40;
  static constexpr int32_t kColumns = 12;

  int32_t typeCode() const override { return 41; }
  int32_t columnCount() const override { return kColumns; }
  int32_t rowCount() const override { return kRows; }
  void fillForeignSample(double value, FFsample* /*sample*/) override { cells_.assign(kRows * kColumns, value); }
  void storeForeignNumber(double value, const ForeignCell& cell) override {
    if (cell.obs < 0 || cell.obs >= kRows || cell.member < 0 || cell.member >= kColumns) std::abort();
    cells_[static_cast<size_t>(cell.obs + cell.member * kRows)] = value;
  }
  void writeForeignCell(const ForeignCell& /*cell*/, ForeignFile& /*file*/) override {}
  void notifyChanged() override {}

 private:
  std::vector<double> cells_;
};

// Reads the bytes as a file of the kind; the options' flags come first.
inline void readForeignBytes(int32_t kind, std::string_view bytes, ForeignFileOptions& options) {
  const auto path = scratchFolder() / "legacy_read_input";
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  options.fileName = path.string();
  options.fileKind = kind;
  options.isSpreadsheet = kind != foreignkind::kText ? 1 : 0;
  options.targetType = 41;
  CheckingTarget target;
  FileSpecification file;
  if (!file.openNamed(vstring(options.fileName.c_str()), FileSpecification::kReadBinary)) std::abort();
  {
    std::unique_ptr<ForeignFile> reader = createForeignFile(options, file, target);
    if (reader != nullptr) reader->readFile();
  }
  threadErrorClear();
  (void)file.close();
  threadErrorClear();
}

}  // namespace tamrix::fuzzing
