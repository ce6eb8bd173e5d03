// The trailing block of a saved VAR, as a workfile holds it. Oracle: a
// block that reads gives a VAR whose arrays have the sizes its counts say,
// and that block written again reads back to the same bytes.

#include <cstdlib>
#include <span>
#include <string>

#include "estimation/var/var_object.h"
#include "estimation/var/var_records.h"
#include "platform/testing/fuzz_support.h"
#include "runtime/thread_error.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tamrix::fuzzing::beginInput();
  tamrix::VAR var;
  if (tamrix::decodeVarState(std::span<const uint8_t>(data, size), var)) {
    const size_t cells = static_cast<size_t>(var.coefsPerEq) * static_cast<size_t>(var.eqCount);
    if (var.coefs.size() != cells || var.stdErrors.size() != cells ||
        var.regNames.size() != static_cast<size_t>(var.coefsPerEq))
      std::abort();
    const std::string again = tamrix::encodeVarState(var);
    if (again.size() != size || again.compare(0, size, reinterpret_cast<const char*>(data), size) != 0)
      std::abort();
  }
  tamrix::threadErrorClear();
  return 0;
}
