// The rotation specification read from a stored option text, as the
// rotation output rebuilds it from the history of a workfile's record: any
// text gives a specification whose own option text reads back to the same
// method, type and starting values, and whose checks and output texts run
// to the end.
//
// Input: byte 0 picks the factor count (2 + byte % 4), byte 1 the variable
// count (factors + byte % 8); the rest is the option text.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "analysis/factor/rotation_options.h"
#include "runtime/random/random_generator.h"
#include "runtime/thread_error.h"
#include "stats/random/rnd_gen.h"

namespace {

void check(bool holds) {
  if (!holds) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace tamrix;
  if (size < 2) return 0;
  static const bool generators = [] {
    (void)installRndGenFactory(createRndGen);
    return true;
  }();
  (void)generators;
  threadErrorClear();
  const int32_t m = 2 + data[0] % 4;
  const int32_t p = m + data[1] % 8;
  const std::string text(reinterpret_cast<const char*>(data + 2), size - 2);
  const RotationOptions spec(m, p, true, rotationOptionSlots(text));
  threadErrorClear();
  check(spec.method >= 0 && spec.method < 22 && (spec.type == 0 || spec.type == 1));
  check(spec.offeredFor(spec.method, spec.type));
  const std::string written = spec.optionText();
  (void)spec.validate(false);
  threadErrorClear();
  (void)spec.methodText(true);
  (void)spec.startsText();
  threadErrorClear();
  const RotationOptions again(m, p, true, rotationOptionSlots(written));
  check(again.method == spec.method && again.type == spec.type && again.startKind == spec.startKind &&
        again.rowWeight == spec.rowWeight);
  threadErrorClear();
  return 0;
}
