// Any bytes as an Excel file, plain or compound: the workbook's records,
// every sheet selected, checked for cells, scanned for its data range and
// read row by row through a window. Oracles: the sanitizers, and that
// every failure is the library's own error.

#include <cstdint>
#include <fstream>

#include "dataset/sheet/xl_file.h"
#include "platform/testing/fuzz_support.h"
#include "runtime/common/db_exception.h"

namespace {

void readAll(tamrix::dataset::SpreadsheetFile& file) {
  const int32_t sheets = file.sheetCount == 0 ? 1 : std::min(file.sheetCount, 16);
  for (int32_t s = 0; s < sheets; ++s) {
    (void)file.isSheetEmpty(s);
    int32_t r0 = 0, c0 = 0, r1 = 0, c1 = 0;
    (void)file.findDataRange(s, r0, c0, r1, c1);
    if (!file.selectSheet(s)) continue;
    const int32_t last = std::min(file.usedEndRow, file.usedFirstRow + 300);
    (void)file.setWindow(file.usedFirstRow, 0, last, 255);
    (void)file.gotoRow(file.usedFirstRow + (last - file.usedFirstRow) / 2);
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
  const auto path = tamrix::fuzzing::scratchFolder() / "input.xls";
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  try {
    tamrix::dataset::XLFile file(tamrix::counted_string(std::string_view(path.string())), 0, false);
    readAll(file);
  } catch (const tamrix::db_exception&) {
  }
  return 0;
}
