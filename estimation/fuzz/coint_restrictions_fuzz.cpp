// The cointegration restriction texts of VECs, as users type them and as
// saved VARs hold them, parsed for one to four variables, a restricted
// term or not, and a rank below the variables. Oracle: parsed restrictions
// have rows of the sizes of vec(beta) and vec(alpha), one right-hand side
// each, and name no relation above the rank.

#include <cstdlib>
#include <string>

#include "estimation/var/johansen_engine.h"
#include "platform/testing/fuzz_support.h"
#include "runtime/thread_error.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tamrix::fuzzing::beginInput();
  tamrix::fuzzing::FuzzInput in(data, size);
  const int32_t k = static_cast<int32_t>(in.below(3)) + 2;
  const int32_t p1 = k + static_cast<int32_t>(in.below(2));
  const int32_t r = static_cast<int32_t>(in.below(static_cast<uint32_t>(k - 1))) + 1;
  const std::string text(in.rest());
  tamrix::CointRestrictions out;
  if (tamrix::parseCointRestrictions(text, k, p1, r, out)) {
    if (out.rBeta.size() != out.qBeta.size() || out.rAlpha.size() != out.qAlpha.size() || out.relations > r)
      std::abort();
    for (const auto& row : out.rBeta)
      if (row.size() != static_cast<size_t>(p1 * r)) std::abort();
    for (const auto& row : out.rAlpha)
      if (row.size() != static_cast<size_t>(k * r)) std::abort();
  }
  tamrix::threadErrorClear();
  return 0;
}
