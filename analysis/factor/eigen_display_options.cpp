// The eigenvalue view's options as the command gives them.

#include "analysis/factor/eigen_display_options.h"

#include <string>

#include "objects/keywords/option_words.h"
#include "runtime/error_codes.h"
#include "runtime/text/command_options.h"
#include "runtime/text/text_helpers.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "stats/factor/factor_matrices.h"

namespace tamrix {

// Without options the member defaults stand. The source word is matched without regard to case,
// and an unknown word leaves source as it was, with no error. Its index in kSourceKeywords is what
// matrixCode looks up, so both lists must keep the same order.
EigenDisplayOptions::EigenDisplayOptions(std::span<const vstring> options) {
  if (options.empty()) return;
  const auto n = static_cast<int32_t>(options.size());
  const std::string word = asciiUpperCopy(std::string(optionValue("source", options.data(), n).view()));
  if (!word.empty()) {
    for (size_t i = 0; i < kSourceKeywords.size(); ++i)
      if (word == asciiUpperCopy(kSourceKeywords[i])) source = static_cast<int32_t>(i);
  }
  // The graph words come first so that SCREE after DIFF keeps both, and
  // the table words last so that they win over a graph.
  if (hasOptionWord(options.data(), n, "DIFF"_option)) {
    format = 1;
    scree = 0;
    differences = 1;
  }
  if (hasOptionWord(options.data(), n, "CPROPORT"_option)) {
    format = 1;
    scree = 0;
    cumulativeProportion = 1;
  }
  if (hasOptionWord(options.data(), n, "SCREE"_option)) {
    format = 1;
    scree = 1;
  }
  if (hasOptionWord(options.data(), n, "EIGVECS")) {
    format = 0;
    showEigenvectors = 1;
  }
  if (hasOptionWord(options.data(), n, "MATRIX")) {
    format = 0;
    showMatrix = 1;
  }
}

// A source outside 0 to 3 sets an internal error and returns 0, so callers have to check the
// pending error.
int32_t EigenDisplayOptions::matrixCode() const {
  static constexpr int32_t kCodes[] = {factormatrix::kObserved, factormatrix::kScaledObserved,
                                       factormatrix::kReducedInitial, factormatrix::kReducedFinal};
  if (source < 0 || source > 3) {
    threadErrorSet(errorcode::kInternal);
    return 0;
  }
  return kCodes[source];
}

// Packs the graphs into bits: DIFF with SCREE gives 1 | 2 = 3, and CPROPORT adds 4. Adding MATRIX
// sets format to 0, so the result is 0 although the graph flags remain set.
int32_t EigenDisplayOptions::graphSelection() const {
  if (format != 1) return 0;
  return (scree != 0 ? 1 : 0) | (differences != 0 ? 2 : 0) | (cumulativeProportion != 0 ? 4 : 0);
}

}  // namespace tamrix
