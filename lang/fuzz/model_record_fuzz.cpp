// The model text record as a workfile reader meets it: any bytes, taken for
// one record of type 43 with its fixed and trailing parts, read through the
// object factory. The reader may only refuse the record with an error of the
// record layer or the format error, and a model it accepts is a model text
// holding no more than the trailing block.
//
// Input: byte 0 the byte order (odd big-endian), a 16-bit minor version (432
// and below read the older six-byte fixed part), a 32-bit fixed-part size,
// the fixed part, and the trailing part (the rest).

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "output/fuzz/record_fuzz_input.h"
#include "lang/solve/rpn_model.h"
#include "runtime/object.h"
#include "runtime/thread_error.h"

namespace {

bool isRecordError(int32_t code) {
  switch (code) {
    case 0:
    case 4:     // out of memory
    case 51:    // damaged
    case 502:   // a read past the record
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
  registerModelRecordReader();
  fuzzing::FuzzInput input(data, size);
  const bool bigEndian = input.flag();
  const auto minor = static_cast<int16_t>(input.u16());
  const uint32_t claimed = input.u32();
  const fuzzing::FuzzedRecord record = fuzzing::splitFuzzedRecord(data, size, 7, claimed);
  {
    const std::unique_ptr<object> built = fuzzing::readFuzzedRecord("model.bin", 43, bigEndian, minor, record);
    if (!isRecordError(currentThreadErrorCode())) {
      std::fprintf(stderr, "unexpected error %d\n", static_cast<int>(currentThreadErrorCode()));
      std::abort();
    }
    if (built != nullptr && dynamic_cast<const RPNModel*>(built.get()) == nullptr) {
      std::fprintf(stderr, "record 43 read as another class\n");
      std::abort();
    }
    const auto* text = dynamic_cast<const RPNModel*>(built.get());
    if (text != nullptr && (text->length() < 0 || static_cast<size_t>(text->length()) > record.trailingSize ||
                            text->capacity() < text->length() + 1 || text->text()[text->length()] != '\0')) {
      std::fprintf(stderr, "a text of %d characters from a block of %zu\n", static_cast<int>(text->length()),
                   record.trailingSize);
      std::abort();
    }
  }
  threadErrorClear();
  return 0;
}
