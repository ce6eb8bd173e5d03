#pragma once
// An automation client's evaluation request as the display line sees it.
// While a request is active on a thread, the display line ("= expression")
// also writes its value into the request's result: a number that is not NA
// as an 8-byte real, a non-empty text as a string. A request that wants the
// value itself takes it instead, and nothing is shown.

#include "lang/eval/node_value.h"
#include "platform/com/variant.h"

namespace tamrix {

class EvaluationRequest {
 public:
  explicit EvaluationRequest(bool valueOnly = false) : valueOnly_(valueOnly) {}
  ~EvaluationRequest();
  EvaluationRequest(const EvaluationRequest&) = delete;
  EvaluationRequest& operator=(const EvaluationRequest&) = delete;

  bool valueOnly() const { return valueOnly_; }
  // The result written by the display line; empty when it wrote none.
  const platform::Variant& result() const { return result_; }
  // The value handed back to a value-only request.
  NodeValue& value() { return value_; }

  // Replaces the result by the number (NA leaves it empty) or the text (an
  // empty text leaves it empty).
  void setNumber(double x);
  void setText(const std::string& text);
  void takeValue(NodeValue&& v) { value_ = std::move(v); }

 private:
  bool valueOnly_;
  platform::Variant result_;
  NodeValue value_;
};

// The calling thread's active request; null outside automation calls.
EvaluationRequest* activeEvaluationRequest();

// Makes a request the calling thread's active one for its lifetime.
class EvaluationRequestScope {
 public:
  explicit EvaluationRequestScope(EvaluationRequest& request);
  ~EvaluationRequestScope();
  EvaluationRequestScope(const EvaluationRequestScope&) = delete;
  EvaluationRequestScope& operator=(const EvaluationRequestScope&) = delete;

 private:
  EvaluationRequest* previous_;
};

}  // namespace tamrix
