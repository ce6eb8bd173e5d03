// Any bytes as a Lotus worksheet: the first byte chooses WK1 or WK3, the
// rest is the file. Its leading records, every sheet selected, the data
// range scanned and the rows read. Oracles: the sanitizers, and that every
// failure is the library's own error.

#include <cstdint>
#include <fstream>

#include "dataset/sheet/lotus_files.h"
#include "platform/testing/fuzz_support.h"
#include "runtime/common/db_exception.h"

namespace {

void readAll(tamrix::dataset::SpreadsheetFile& file) {
  const int32_t sheets = file.sheetCount == 0 ? 1 : std::min(file.sheetCount, 8);
  for (int32_t s = 0; s < sheets; ++s) {
    int32_t r0 = 0, c0 = 0, r1 = 0, c1 = 0;
    (void)file.findDataRange(s, r0, c0, r1, c1);
    if (!file.selectSheet(s)) continue;
    const int32_t last = std::min(file.usedEndRow, file.usedFirstRow + 300);
    (void)file.setWindow(file.usedFirstRow, file.usedFirstColumn, last, file.usedEndColumn - 1);
    (void)file.gotoRow(file.usedFirstRow);
    for (int32_t row = file.usedFirstRow; row < last; ++row) {
      int32_t kind = 0, length = 0, column = 0;
      const void* value = nullptr;
      for (int n = 0; n < 1000 && file.readCell(kind, value, length, column, row); ++n) {
      }
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tamrix::fuzzing::beginInput();
  if (size == 0) return 0;
  const bool wk3 = (data[0] & 1) != 0;
  const auto path = tamrix::fuzzing::scratchFolder() / (wk3 ? "input.wk3" : "input.wk1");
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data + 1), static_cast<std::streamsize>(size - 1));
  }
  const tamrix::counted_string name(std::string_view(path.string()));
  try {
    if (wk3) {
      tamrix::dataset::LotusWk3File file(name, 0, false);
      readAll(file);
    } else {
      tamrix::dataset::LotusWk1File file(name, 0, false);
      readAll(file);
    }
  } catch (const tamrix::db_exception&) {
  }
  return 0;
}
