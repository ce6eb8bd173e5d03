// Variance specification texts of multivariate ARCH Systems, as users type
// them and as saved Systems hold them: parsed for one to six equations,
// counted and validated, and described. Oracle: a specification never has
// more free parameters than coefficients in all.

#include <cstdlib>
#include <string>
#include <vector>

#include "estimation/system/arch/arch_spec_text.h"
#include "estimation/system/arch/mv_arch_var_spec.h"
#include "platform/testing/fuzz_support.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tamrix::fuzzing::beginInput();
  tamrix::fuzzing::FuzzInput in(data, size);
  const int32_t n = static_cast<int32_t>(in.below(6)) + 1;
  const std::string option = in.text();
  const tamrix::vstring text(std::string(in.rest()).c_str());
  const std::vector<tamrix::vstring> options{tamrix::vstring(option.c_str()), tamrix::vstring()};

  auto spec = tamrix::buildMVArchVarSpec(text, options, n);
  if (spec != nullptr && !tamrix::threadErrorPending()) {
    spec->countCoefficients();
    spec->validateSpecification();
    if (!tamrix::threadErrorPending() && spec->freeParameterCount() > spec->fullCoefficientCount()) std::abort();
  }
  tamrix::threadErrorClear();
  (void)tamrix::archTermDescriptionLines(text, nullptr);
  tamrix::threadErrorClear();
  return 0;
}
