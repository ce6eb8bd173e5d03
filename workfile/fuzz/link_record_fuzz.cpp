// The link series record as a workfile reader meets it: any bytes, taken for
// one record of type 67 in a file of a chosen version, read through the
// object factory. The reader may only refuse the record with an error of the
// record layer, and a link it accepts holds a known link kind.
//
// Input: byte 0 the byte order (odd big-endian), a 32-bit fixed-part size, a
// 16-bit minor version (the file's version is 800000 plus it), the fixed
// part, and the trailing part (the rest).

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "output/fuzz/record_fuzz_input.h"
#include "runtime/object.h"
#include "runtime/thread_error.h"
#include "workfile/links/series_link.h"

namespace {

bool isRecordError(int32_t code) {
  switch (code) {
    case 0:
    case 4:     // out of memory
    case 456:   // a nested record that is no string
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
  static const bool registered = [] {
    registerLinkRecordReader();
    return true;
  }();
  (void)registered;
  fuzzing::FuzzInput input(data, size);
  const bool bigEndian = input.flag();
  const uint32_t claimed = input.u32();
  const auto minor = static_cast<int16_t>(input.u16() % 1000);
  const fuzzing::FuzzedRecord record = fuzzing::splitFuzzedRecord(data, size, 7, claimed);
  {
    const std::unique_ptr<object> built =
        fuzzing::readFuzzedRecord("link_record.bin", kLinkRecordType, bigEndian, minor, record);
    if (!isRecordError(currentThreadErrorCode())) {
      std::fprintf(stderr, "unexpected error %d\n", static_cast<int>(currentThreadErrorCode()));
      std::abort();
    }
    const auto* link = dynamic_cast<const seriesLink*>(built.get());
    if (link != nullptr && link->linkKind() != kNumericLinkKind && link->linkKind() != kAlphaLinkKind &&
        link->linkKind() != kUnresolvedLinkKind) {
      std::fprintf(stderr, "link kind %d\n", static_cast<int>(link->linkKind()));
      std::abort();
    }
  }
  threadErrorClear();
  return 0;
}
