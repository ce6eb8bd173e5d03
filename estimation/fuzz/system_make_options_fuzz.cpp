// Option words of a System's make procedures as users type them: the
// residual record (kinds, base name, lag numbers) and the conditional
// covariance record. Oracle: exactly one residual kind is set, no text
// outgrows its field, and the matrix-output refusal comes only for the
// variance-only display.

#include <cstdlib>
#include <string>
#include <vector>

#include "estimation/system/sys_make_options.h"
#include "platform/testing/fuzz_support.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tamrix::fuzzing::beginInput();
  tamrix::fuzzing::FuzzInput in(data, size);
  const uint32_t count = in.below(20) + 1;
  const bool standardized = in.flag();
  std::vector<tamrix::vstring> words(20);
  for (uint32_t i = 0; i < count; ++i) words[i] = tamrix::vstring(in.text().c_str());

  tamrix::MakeResidOptions resid;
  resid.initForMake();
  (void)resid.parseOptions(words, standardized);
  tamrix::threadErrorClear();
  if (resid.ordinary + resid.cholesky + resid.sqrtCorrelation + resid.sqrtCovariance != 1) std::abort();
  if (!standardized && resid.ordinary != 1) std::abort();
  if (resid.baseName.size() + 1 > tamrix::MakeResidOptions::kBaseNameBytes ||
      resid.lagText.size() + 1 > tamrix::MakeResidOptions::kLagTextBytes ||
      resid.lagText2.size() + 1 > tamrix::MakeResidOptions::kLagTextBytes)
    std::abort();
  int32_t lags = 0;
  int32_t order = 0;
  resid.lagNumbers(lags, order);
  std::string name;
  resid.baseNameText(name);

  tamrix::MakeGarchOptions garch;
  const bool accepted = garch.parseOptions(words);
  const int32_t code = tamrix::currentThreadErrorCode();
  tamrix::threadErrorClear();
  if (garch.baseName.size() + 1 > tamrix::MakeGarchOptions::kBaseNameBytes ||
      garch.dateText.size() + 1 > tamrix::MakeGarchOptions::kDateTextBytes)
    std::abort();
  const bool varianceMatrix = garch.matrixForm == 1 && garch.elements == 2 && (garch.scale == 0 || garch.scale == 1);
  if (code == tamrix::kMatrixVarianceOnlyError && !varianceMatrix) std::abort();
  if (accepted && varianceMatrix) std::abort();
  if (garch.graphForm + garch.listForm + garch.matrixForm != 1) std::abort();
  return 0;
}
