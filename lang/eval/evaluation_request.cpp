/*
 * Keeps, for each thread, the evaluation request whose result the display line fills; scopes nest,
 * each putting back on destruction the request it displaced, so they have to end in reverse order.
 */
#include "lang/eval/evaluation_request.h"

#include "runtime/missing_value.h"

namespace tamrix {
namespace {
thread_local EvaluationRequest* activeRequest = nullptr;
}  // namespace

EvaluationRequest::~EvaluationRequest() { platform::variantClear(result_); }

void EvaluationRequest::setNumber(double x) {
  // Cleared first, so that NA cannot leave an earlier result standing.
  platform::variantClear(result_);
  if (!isNA(x)) result_ = platform::variantOfDouble(x);
}

void EvaluationRequest::setText(const std::string& text) {
  platform::variantClear(result_);
  if (!text.empty()) result_ = platform::variantOfText(text);
}

EvaluationRequest* activeEvaluationRequest() { return activeRequest; }

EvaluationRequestScope::EvaluationRequestScope(EvaluationRequest& request) : previous_(activeRequest) {
  activeRequest = &request;
}

EvaluationRequestScope::~EvaluationRequestScope() { activeRequest = previous_; }

}  // namespace tamrix
