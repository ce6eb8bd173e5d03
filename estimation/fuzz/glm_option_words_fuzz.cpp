// Option words of GLM equations, as users type them and as saved equations
// hold them: read into the GLM options. Oracle: options that validate are
// written back as words that read to the same choices and texts.

#include <cstdlib>
#include <string>

#include "estimation/glm/glm_helpers.h"
#include "estimation/glm/glm_options.h"
#include "platform/testing/fuzz_support.h"
#include "runtime/text/text_helpers.h"
#include "runtime/thread_error.h"

namespace {

bool sameText(const std::string& a, const std::string& b) { return tamrix::asciiUpperCopy(a) == tamrix::asciiUpperCopy(b); }

bool sameChoices(const tamrix::GlmOptions& a, const tamrix::GlmOptions& b) {
  if (a.family != b.family || a.link != b.link || a.method != b.method || a.dispersionMethod != b.dispersionMethod ||
      a.covariance != b.covariance || a.information != b.information || a.dfAdjustment != b.dfAdjustment)
    return false;
  if (!sameText(a.offsetText, b.offsetText)) return false;
  if (a.dispersionMethod == 4 && !sameText(a.dispersionText, b.dispersionText)) return false;
  if (a.pair.family()->hasParameter() && !sameText(a.familyParameterText, b.familyParameterText)) return false;
  const bool ownLink = a.link != a.pair.family()->defaultLink();
  if (ownLink && a.pair.link()->hasParameter() != 0 && !sameText(a.linkParameterText, b.linkParameterText))
    return false;
  return a.method == 2 || sameText(a.irlsText, b.irlsText);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tamrix::fuzzing::beginInput();
  tamrix::fuzzing::FuzzInput in(data, size);
  const int32_t count = static_cast<int32_t>(in.below(20)) + 1;
  tamrix::EquationOptions words{};
  for (int32_t i = 0; i < count; ++i) words[static_cast<size_t>(i)] = in.text();
  tamrix::GlmOptions options;
  options.parseOptions(words);
  // Refused choices (error 1912, or 500 for Huber-White with the outer
  // product) need not survive a write-back.
  const bool usable = options.validate(false) != 0 && (static_cast<void>(options.covarianceDescription()),
                                                       !tamrix::threadErrorPending());
  tamrix::threadErrorClear();
  if (usable) {
    tamrix::EquationOptions written{};
    (void)options.writeOptions(written, 0);
    tamrix::GlmOptions again;
    again.parseOptions(written);
    if (!sameChoices(options, again)) std::abort();
  }
  (void)options.familyDescription();
  (void)options.linkDescription();
  (void)options.dispersionDescription();
  (void)options.userDispersion();
  (void)options.irlsIterations();
  tamrix::threadErrorClear();
  return 0;
}
