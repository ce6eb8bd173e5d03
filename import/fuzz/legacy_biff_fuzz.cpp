// The BIFF record reader of READ over a plain record stream. Input: a byte
// choosing the orientation (bit 0), then the stream.

#include "import/fuzz/legacy_read_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tamrix::fuzzing::beginInput();
  tamrix::fuzzing::FuzzInput in(data, size);
  tamrix::ForeignFileOptions options;
  options.byObservation = in.byte() & 1;
  options.startCell = "A1";
  tamrix::fuzzing::readForeignBytes(tamrix::foreignkind::kExcel, in.rest(), options);
  return 0;
}
