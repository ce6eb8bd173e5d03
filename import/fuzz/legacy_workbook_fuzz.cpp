// One sheet of an Excel 5/97 workbook in a compound file, as READ finds it:
// the sheet list, the shared strings across CONTINUE records and the sheet's
// cells. Input: the sheet name up to a NUL, then the compound file.

#include "import/fuzz/legacy_read_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tamrix::fuzzing::beginInput();
  tamrix::fuzzing::FuzzInput in(data, size);
  tamrix::ForeignFileOptions options;
  options.sheetName = in.text();
  options.startCell = "A2";
  tamrix::fuzzing::readForeignBytes(tamrix::foreignkind::kExcel5, in.rest(), options);
  return 0;
}
