// Table records as a workfile reader meets them: any bytes, taken for one
// record of type 57 or 29 with its fixed and trailing parts, read through the
// object factory. A reader may only refuse the record with an error that
// refuses a damaged workfile (a nested reference may name a record of any
// type, read by its type's reader); the sanitizers watch memory, and no
// allocation may grow with what the record claims rather than what it holds.
//
// Input: byte 0 picks the type (even 57, odd 29), byte 1 the byte order
// (odd big-endian), a 16-bit minor version, a 32-bit fixed-part size, the
// fixed part, and the trailing part (the rest).

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "output/fuzz/record_fuzz_input.h"
#include "runtime/object.h"
#include "runtime/thread_error.h"
#include "workfile/fuzz/load_errors.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace tamrix;
  fuzzing::beginInput();
  fuzzing::FuzzInput input(data, size);
  const int16_t type = (input.byte() & 1) == 0 ? 57 : 29;
  const bool bigEndian = input.flag();
  const auto minor = static_cast<int16_t>(input.u16());
  const uint32_t claimed = input.u32();
  const fuzzing::FuzzedRecord record = fuzzing::splitFuzzedRecord(data, size, 8, claimed);
  {
    const std::unique_ptr<object> built =
        fuzzing::readFuzzedRecord("table.bin", type, bigEndian, minor, record);
    if (!fuzzing::isWorkfileLoadError(currentThreadErrorCode())) {
      std::fprintf(stderr, "unexpected error %d\n", static_cast<int>(currentThreadErrorCode()));
      std::abort();
    }
  }
  threadErrorClear();
  return 0;
}
