// File option settings over file bytes, as a table of a text or binary file
// is opened: the layout compiled from the options (its guessers, column
// analysis and heading lines over the bytes), then every row read. The
// input is a NUL-terminated option text followed by the file's bytes.
// Oracles: the sanitizers, and no failure but the library's own errors.

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "dataset/raw/layout_compiler.h"
#include "dataset/raw/rawfile_engine.h"
#include "platform/testing/fuzz_support.h"
#include "runtime/common/byte_stream.h"
#include "runtime/common/db_exception.h"

namespace {

using namespace tamrix;
using namespace tamrix::dataset;

constexpr int kMostRows = 2000;

class MemoryTable final : public rawfile_engine {
 public:
  MemoryTable(const uint8_t* bytes, size_t size) : memory_(counted_string("fuzz.csv"), 64) {
    memory_.write(bytes, static_cast<int32_t>(size));
    memory_.seek(0);
    attachStream(counted_string("fuzz.csv"), &memory_);
  }
  void openTable(const counted_string& name, int32_t /*mode*/, int32_t /*option*/) override {
    std::string normalized;
    compile_file_layout(*this, name.view(), true, false, &normalized);
    openLayout(false);
    // What the compiler wrote reads back to a layout too.
    closeTable();
    compile_file_layout(*this, normalized, true, false, nullptr);
    openLayout(false);
  }

 private:
  ram_file memory_;
};

bool isLibraryError(int32_t code) { return (code >= 100 && code <= 118) || (code >= 1900 && code <= 1929) || code == 1274; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tamrix::fuzzing::beginInput();
  const auto* end = size == 0 ? nullptr : static_cast<const uint8_t*>(std::memchr(data, 0, size));
  const size_t optionLength = end == nullptr ? size : static_cast<size_t>(end - data);
  const std::string options(reinterpret_cast<const char*>(data), optionLength);
  const size_t at = end == nullptr ? size : optionLength + 1;
  MemoryTable table(data + at, size - at);
  try {
    table.openTable(counted_string(options), 0, 0);
    (void)table.getRowCount();
    for (int32_t r = 0; r < kMostRows && table.readRow(); ++r) {
      for (int32_t c = 0; c < table.columnElementCount(); ++c) {
        char text[64];
        int32_t n = 0;
        (void)table.columnElement(c).toText(text, sizeof text, 0, &n);
      }
    }
  } catch (const db_exception& e) {
    if (!isLibraryError(e.code)) std::abort();
  }
  return 0;
}
