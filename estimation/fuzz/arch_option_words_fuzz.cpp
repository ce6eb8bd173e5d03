// Option words of ARCH equations, as users type them and as saved
// equations hold them: read and checked for estimation, and rewritten into
// the letter form of the classic record and back. Oracle: accepted options
// lie in their ranges, and options that fit the classic record read back
// from it to the same variance specification.

#include <cstdlib>
#include <string>

#include "estimation/arch/arch_options.h"
#include "estimation/equation/equation.h"
#include "platform/testing/fuzz_support.h"
#include "runtime/thread_error.h"

namespace {

// The orders a variant reads: threshold terms belong to GARCH/TARCH and
// the component model, asymmetric ones to the others.
bool sameSpecification(const tamrix::ArchOptionSettings& a, const tamrix::ArchOptionSettings& b) {
  const bool threshold = a.variant == 0 || a.variant == 2;
  return a.variant == b.variant && a.archOrder == b.archOrder && a.garchOrder == b.garchOrder &&
         (!threshold || a.thresholdOrder == b.thresholdOrder) && (threshold || a.asymmetricOrder == b.asymmetricOrder) &&
         a.archInMean == b.archInMean && a.backcast == b.backcast;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tamrix::fuzzing::beginInput();
  tamrix::fuzzing::FuzzInput in(data, size);
  tamrix::EquationOptions options;
  const uint32_t count = in.below(static_cast<uint32_t>(options.size())) + 1;
  for (uint32_t i = 0; i < count; ++i) options[i] = in.text();

  tamrix::ArchOptionSettings settings;
  const bool accepted = tamrix::parseArchOptions(options, tamrix::method::kArchNormal, settings);
  tamrix::threadErrorClear();
  if (accepted) {
    if (settings.archOrder < 0 || settings.archOrder > 9 || settings.garchOrder < 0 || settings.garchOrder > 9 ||
        !(settings.backcast > 0.0 && settings.backcast <= 1.0))
      std::abort();
    tamrix::Equation equation;
    equation.setMethodCode(tamrix::method::kArchNormal);
    equation.options() = options;
    if (tamrix::archFitsClassicRecord(equation)) {
      tamrix::EquationOptions stored = options;
      tamrix::archOptionsToLetters(stored);
      tamrix::dropBackcastOptions(stored);
      tamrix::archLettersToOptions(stored);
      tamrix::addBackcastForZ(stored);
      tamrix::ArchOptionSettings back;
      if (!tamrix::threadErrorPending() &&
          (!tamrix::parseArchOptions(stored, tamrix::method::kArchNormal, back) ||
           !sameSpecification(settings, back)))
        std::abort();
      tamrix::threadErrorClear();
    }
  }
  // The rewrites take any strings.
  tamrix::archLettersToOptions(options);
  tamrix::threadErrorClear();
  tamrix::archOptionsToLetters(options);
  tamrix::dropBackcastOptions(options);
  tamrix::addBackcastForZ(options);
  tamrix::threadErrorClear();
  return 0;
}
