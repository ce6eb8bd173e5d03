// Table records as a workfile reader meets them: any bytes, taken for one
// record of type 57 or 29 with its fixed and trailing parts, read through the
// object factory. A reader may only refuse the record with an error of the
// record layer or the format error; the sanitizers watch memory, and no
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

namespace {

bool isRecordError(int32_t code) {
  switch (code) {
    case 0:
    case 4:     // out of memory
    case 51:    // damaged
    case 456:   // a nested reference to a record no reader takes
    case 502:   // a read past the record
    case 512:   // a record size out of range
    case 2101:  // a short read
    case 2121:  // a text too long
      return true;
    default: return false;
  }
}

}  // namespace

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
    if (!isRecordError(currentThreadErrorCode())) {
      std::fprintf(stderr, "unexpected error %d\n", static_cast<int>(currentThreadErrorCode()));
      std::abort();
    }
  }
  threadErrorClear();
  return 0;
}
