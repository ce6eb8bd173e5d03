// The structural results block of a saved VAR (record 52). Oracle: a block
// that reads gives matrices of the sizes its order and parameter count
// say, and that block written again reads back to the same bytes.

#include <cstdlib>
#include <span>
#include <string>

#include "estimation/var/svar.h"
#include "estimation/var/var_settings_records.h"
#include "platform/testing/fuzz_support.h"
#include "runtime/thread_error.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tamrix::fuzzing::beginInput();
  tamrix::SVARresults results;
  if (tamrix::decodeSvarResults(std::span<const uint8_t>(data, size), results)) {
    const auto k2 = static_cast<size_t>(results.k) * static_cast<size_t>(results.k);
    const size_t n = results.parameterValues.size();
    if (n > 0 && (results.estimatedA.size() != k2 || results.estimatedB.size() != k2 ||
                  results.parameterCovariance.size() != n * n || results.abCovariance.size() != 4 * k2 * k2))
      std::abort();
    const std::string again = tamrix::encodeSvarResults(results);
    if (again.size() != size || again.compare(0, size, reinterpret_cast<const char*>(data), size) != 0) std::abort();
  }
  tamrix::threadErrorClear();
  return 0;
}
