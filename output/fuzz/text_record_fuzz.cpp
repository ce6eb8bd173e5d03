// The text object record as a workfile reader meets it: any bytes, taken for
// one record of type 33 with its fixed and trailing parts, read through the
// object factory. The reader may only refuse the record with an error of the
// record layer or the format error, and a text it accepts holds no more than
// the trailing block.
//
// Input: byte 0 the byte order (odd big-endian), a 16-bit minor version (432
// and below read the older six-byte fixed part), a 32-bit fixed-part size,
// the fixed part, and the trailing part (the rest).

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "output/text/text_object.h"
#include "platform/testing/fuzz_support.h"
#include "runtime/object.h"
#include "runtime/records/work_io_file.h"
#include "runtime/thread_error.h"
#include "workfile/object_factory.h"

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
  fuzzing::FuzzInput input(data, size);
  const bool bigEndian = input.flag();
  const auto minor = static_cast<int16_t>(input.u16());
  const uint32_t claimed = input.u32();
  const size_t header = 7;
  const size_t rest = size > header ? size - header : 0;
  const size_t fixedSize = std::min<size_t>(claimed, rest);
  const uint8_t* fixed = data + std::min(size, header);
  const uint8_t* trailing = fixed + fixedSize;
  const size_t trailingSize = rest - fixedSize;
  {
    workIOFile file;
    if (!file.create(fuzzing::scratchFolder() / "text.bin")) std::abort();
    file.setBigEndian(bigEndian);
    file.header().setVersion(8, minor);
    ObjRef ref;
    (void)file.writeRecord(ref, 33, fixed, static_cast<int32_t>(fixedSize), trailing,
                           static_cast<int32_t>(trailingSize));
    threadErrorClear();
    std::unique_ptr<object> built(buildRecordObject(file, ref, nullptr));
    if (!isRecordError(currentThreadErrorCode())) {
      std::fprintf(stderr, "unexpected error %d\n", static_cast<int>(currentThreadErrorCode()));
      std::abort();
    }
    const auto* text = dynamic_cast<const TextObject*>(built.get());
    if (text != nullptr && (text->length() < 0 || static_cast<size_t>(text->length()) > trailingSize ||
                            text->capacity() < text->length() + 1 || text->text()[text->length()] != '\0')) {
      std::fprintf(stderr, "a text of %d characters from a block of %zu\n", static_cast<int>(text->length()),
                   trailingSize);
      std::abort();
    }
  }
  threadErrorClear();
  return 0;
}
