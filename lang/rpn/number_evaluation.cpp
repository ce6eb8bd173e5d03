#include "lang/rpn/number_evaluation.h"

#include "runtime/missing_value.h"
#include "runtime/text/text_edit.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

constexpr int32_t kInternalError = 500;

double readNumberLiteral(const vstring& text) {
  if (!text.isNumericText()) {
    threadErrorSetWithTexts(kInternalError, vstring(), text);
    return NA;
  }
  return text.equalsIgnoreCase("NA") ? NA : text.toDouble();
}

NumberTextEvaluator installedEvaluator = nullptr;

}  // namespace

NumberTextEvaluator installNumberTextEvaluator(NumberTextEvaluator evaluator) {
  const NumberTextEvaluator previous = installedEvaluator;
  installedEvaluator = evaluator;
  return previous;
}

double evaluateNumber(const vstring& text) {
  if (threadErrorPending()) return NA;
  const vstring trimmed(trimmedCopy(text));
  if (trimmed.isEmpty()) return NA;
  return (installedEvaluator != nullptr ? installedEvaluator : readNumberLiteral)(trimmed);
}

}  // namespace tamrix
