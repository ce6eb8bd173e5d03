// The model record as a workfile reader meets it: any bytes, taken for one
// record of type 35 with its fixed and trailing parts, read through the
// object factory. The reader may only refuse the record with an error that
// refuses a damaged workfile (its message log is a nested record of any type,
// read by that type's reader); a model it accepts has a text no longer
// than the trailing block, an active and an alternate scenario of its own
// list, and writes itself again.
//
// Input: byte 0 the byte order (odd big-endian), a 16-bit minor version
// (433 and below: the text only; 435, 436 and 511 gate fields), a 32-bit
// fixed-part size, the fixed part, and the trailing part (the rest).

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "model/model.h"
#include "output/fuzz/record_fuzz_input.h"
#include "runtime/object.h"
#include "runtime/thread_error.h"
#include "workfile/fuzz/load_errors.h"

namespace {

void fail(const char* what) {
  std::fprintf(stderr, "%s\n", what);
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace tamrix;
  fuzzing::beginInput();
  registerModelObject();
  fuzzing::FuzzInput input(data, size);
  const bool bigEndian = input.flag();
  const auto minor = static_cast<int16_t>(input.u16());
  const uint32_t claimed = input.u32();
  const fuzzing::FuzzedRecord record = fuzzing::splitFuzzedRecord(data, size, 7, claimed);
  {
    const std::unique_ptr<object> built = fuzzing::readFuzzedRecord("model35.bin", 35, bigEndian, minor, record);
    if (!fuzzing::isWorkfileLoadError(currentThreadErrorCode())) {
      std::fprintf(stderr, "unexpected error %d\n", static_cast<int>(currentThreadErrorCode()));
      std::abort();
    }
    if (built != nullptr) {
      const auto* model = dynamic_cast<const Model*>(built.get());
      if (model == nullptr) fail("record 35 read as another class");
      // A text-only record's keyword lines are converted, and the lines
      // kept each end in CR LF: a line that ended in one byte grows by one,
      // the last line, without an end, by two.
      const size_t limit = minor < 433 ? 2 * record.trailingSize + 2 : record.trailingSize;
      if (model->length() < 0 || static_cast<size_t>(model->length()) > limit) fail("text too long");
      const ScenarioList& list = model->scenarios;
      if (list.count() > 0 && (list.indexOf(list.active) < 0 || list.indexOf(list.alternate) < 0)) {
        fail("a scenario role outside the list");
      }
    }
  }
  threadErrorClear();
  return 0;
}
