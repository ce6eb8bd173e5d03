// The WK1 and WK3 record readers of READ. Input: a byte choosing the kind
// (bit 0: WK3) and the orientation (bit 1), then the worksheet.

#include "import/fuzz/legacy_read_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tamrix::fuzzing::beginInput();
  tamrix::fuzzing::FuzzInput in(data, size);
  tamrix::ForeignFileOptions options;
  const uint8_t flags = in.byte();
  options.byObservation = (flags >> 1) & 1;
  options.startCell = "B2";
  options.namesInFile = 1;
  const int32_t kind = (flags & 1) != 0 ? tamrix::foreignkind::kLotus3 : tamrix::foreignkind::kLotus;
  tamrix::fuzzing::readForeignBytes(kind, in.rest(), options);
  return 0;
}
