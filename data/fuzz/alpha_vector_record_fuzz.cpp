// The alpha vector record as a workfile reader meets it: any bytes, taken for
// one record of type 115 with its fixed and trailing parts, read through the
// object factory. The reader may only refuse the record with an error of the
// record layer, and a vector it accepts has a width of at most 1000 and
// cells that the trailing block held.
//
// Input: byte 0 the byte order (odd big-endian), a 32-bit fixed-part size,
// the fixed part, and the trailing part (the rest).

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "data/matrix/vec_alpha.h"
#include "output/fuzz/record_fuzz_input.h"
#include "runtime/object.h"
#include "runtime/thread_error.h"

namespace {

bool isRecordError(int32_t code) {
  switch (code) {
    case 0:
    case 4:     // out of memory
    case 502:   // a read past the record, or cells it does not hold
    case 512:   // a record size out of range
    case 2101:  // a short read
      return true;
    default: return false;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace tamrix;
  fuzzing::beginInput();
  fuzzing::FuzzInput input(data, size);
  const bool bigEndian = input.flag();
  const uint32_t claimed = input.u32();
  const fuzzing::FuzzedRecord record = fuzzing::splitFuzzedRecord(data, size, 5, claimed);
  {
    const std::unique_ptr<object> built =
        fuzzing::readFuzzedRecord("alpha_vector.bin", recordtype::kAlphaVector, bigEndian, 613, record);
    if (!isRecordError(currentThreadErrorCode())) {
      std::fprintf(stderr, "unexpected error %d\n", static_cast<int>(currentThreadErrorCode()));
      std::abort();
    }
    const auto* v = dynamic_cast<const vecAlpha*>(built.get());
    if (v != nullptr &&
        (v->cellWidth() < 0 || v->cellWidth() > kMaxCellWidth || v->cellCount() < 0 ||
         int64_t{v->cellWidth()} * v->cellCount() > static_cast<int64_t>(record.trailingSize))) {
      std::fprintf(stderr, "%d cells of width %d from a block of %zu\n", static_cast<int>(v->cellCount()),
                   static_cast<int>(v->cellWidth()), record.trailingSize);
      std::abort();
    }
  }
  threadErrorClear();
  return 0;
}
