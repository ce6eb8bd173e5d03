// The spool record as a workfile reader meets it: any bytes, taken for one
// record of type 107 with its fixed and trailing parts, read through the
// object factory. The reader may only refuse the record with an error that
// refuses a damaged workfile (its members are records of any type, read by
// their types' readers), and a spool it accepts holds no more members than
// its declared length has room for.
//
// Input: byte 0 the byte order (odd big-endian), a 32-bit fixed-part size,
// the fixed part, and the trailing part (the rest).

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "output/fuzz/record_fuzz_input.h"
#include "output/spool/spool_object.h"
#include "runtime/object.h"
#include "runtime/thread_error.h"
#include "workfile/fuzz/load_errors.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace tamrix;
  fuzzing::beginInput();
  static const bool registered = [] {
    registerSpoolObject();
    return true;
  }();
  (void)registered;
  fuzzing::FuzzInput input(data, size);
  const bool bigEndian = input.flag();
  const uint32_t claimed = input.u32();
  const fuzzing::FuzzedRecord record = fuzzing::splitFuzzedRecord(data, size, 5, claimed);
  {
    const std::unique_ptr<object> built = fuzzing::readFuzzedRecord("spool.bin", 107, bigEndian, 613, record);
    if (!fuzzing::isWorkfileLoadError(currentThreadErrorCode())) {
      std::fprintf(stderr, "unexpected error %d\n", static_cast<int>(currentThreadErrorCode()));
      std::abort();
    }
    const auto* spool = dynamic_cast<const SpoolViewObject*>(built.get());
    if (spool != nullptr && currentThreadErrorCode() == 0 &&
        SpoolViewObject::kFixedBytes + static_cast<size_t>(spool->memberCount()) * SpoolViewObject::kMemberBytes >
            record.fixedSize) {
      std::fprintf(stderr, "%d members from a fixed part of %zu bytes\n", static_cast<int>(spool->memberCount()),
                   record.fixedSize);
      std::abort();
    }
  }
  threadErrorClear();
  return 0;
}
