// Workfile files as the loader reads them: any bytes, taken for a file whose
// sections, headers, directories, entries, label texts, records, nested
// records and attribute chains are all read. The oracles are in
// readWorkfileBytes; the sanitizers watch memory, and no allocation may grow
// with what the file claims rather than with what it holds.

#include <cstddef>
#include <cstdint>

#include "platform/testing/fuzz_support.h"
#include "workfile/fuzz/workfile_file_reading.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tamrix::fuzzing::beginInput();
  tamrix::fuzzing::readWorkfileBytes(data, size, tamrix::fuzzing::scratchFolder() / "input.wf1");
  return 0;
}
