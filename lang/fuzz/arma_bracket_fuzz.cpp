// The contents of an ARMA bracket as users type them in equations and models
// ("AR(1)=0.5, SMA(12)=C(3), BACKCAST=1990Q1"): read into the ARMA
// structure, copied, expanded, filtered and rooted. Oracle: an accepted text
// gives at most 23 expanded terms with positive lags, a coefficient list
// that is empty or one cell per term, and a copy with the same expansion.

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "lang/rpn/arma_terms.h"
#include "platform/testing/fuzz_support.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace tamrix;
  fuzzing::beginInput();
  const std::string text(reinterpret_cast<const char*>(data), size);
  if (text.find('\0') != std::string::npos) return 0;
  ARMAstruct arma(true);
  if (arma.parseTermText(vstring(text.c_str())) && !threadErrorPending()) {
    const int32_t expanded = arma.expandedArCount() + arma.expandedMaCount();
    if (expanded > 23) std::abort();
    for (int32_t i = 0; i < expanded; ++i) {
      if (arma.lag(i) < 1) std::abort();
    }
    const auto cells = static_cast<int32_t>(arma.coefficientList().size());
    if (cells != 0 && cells != arma.armaCoefficientCount()) std::abort();
    const ARMAstruct copy(arma);
    for (int32_t i = 0; i < expanded; ++i) {
      const double a = arma.coefficient(i);
      const double b = copy.coefficient(i);
      if (a != b && !(std::isnan(a) && std::isnan(b))) std::abort();
    }
    (void)arma.computeRoots(false, nullptr);
    threadErrorClear();
  }
  threadErrorClear();
  return 0;
}
