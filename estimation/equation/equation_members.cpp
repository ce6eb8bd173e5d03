#include <cmath>
#include <memory>

#include "data/matrix/vector.h"
#include "estimation/equation/eq_estimates.h"
#include "estimation/equation/equation.h"
#include "lang/keywords/summary_stats.h"
#include "runtime/member_value.h"
#include "runtime/missing_value.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

inline constexpr int32_t kCoefsMember = 201;
inline constexpr int32_t kStderrsMember = 204;
inline constexpr int32_t kTstatsMember = 205;
inline constexpr int32_t kIndexOutOfRangeError = 33;
inline constexpr int32_t kCommandMember = 235;

}  // namespace

void Equation::evaluateDataMember(MemberValue& result, const vstring& word, const vstring& arguments,
                                  int32_t code) {
  result.reset();
  if (threadErrorPending()) return;
  if (code == kCommandMember) {
    result.setText(vstring(estimationCommandText().c_str()));
    return;
  }
  if (code >= 0 && code < 200 && findSummaryStatInfo(code) != nullptr) {
    result.setNumber(estimates_ == nullptr ? NA : statistic(code, false));
    return;
  }
  if (code == kCoefsMember || code == kStderrsMember || code == kTstatsMember) {
    const int32_t k = estimates_ == nullptr ? 0 : estimates_->coefficientCount();
    auto valueAt = [&](int32_t i) {
      const double b = estimates_->values()[static_cast<size_t>(i)];
      const double se = std::sqrt(estimates_->covariance(i, i));
      return code == kCoefsMember ? b : code == kStderrsMember ? se : b / se;
    };
    if (arguments.isEmpty()) {
      auto vector = std::make_unique<Vector>(k, true, true);
      for (int32_t i = 0; i < k; ++i) *vector->elementAddress(0, i) = valueAt(i);
      result.reset();
      result.value = std::move(vector);
      result.valid = true;
      return;
    }
    const int32_t i = static_cast<int32_t>(arguments.toDouble());
    if (i < 1 || i > k) {
      threadErrorSetWithTexts(kIndexOutOfRangeError, word, nameTempString());
      return;
    }
    result.setNumber(valueAt(i - 1));
    return;
  }
  nobject::evaluateDataMember(result, word, arguments, code);
}

}  // namespace tamrix
