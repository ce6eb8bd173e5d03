#include <cmath>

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

}  // namespace

void Equation::evaluateDataMember(MemberValue& result, const vstring& word, const vstring& arguments,
                                  int32_t code) {
  result.reset();
  if (threadErrorPending()) return;
  if (code >= 0 && code < 200 && findSummaryStatInfo(code) != nullptr) {
    result.setNumber(estimates_ == nullptr ? NA : statistic(code, false));
    return;
  }
  if (code == kCoefsMember || code == kStderrsMember || code == kTstatsMember) {
    const int32_t k = estimates_ == nullptr ? 0 : estimates_->coefficientCount();
    const int32_t i = arguments.isEmpty() ? 0 : static_cast<int32_t>(arguments.toDouble());
    if (i < 1 || i > k) {
      threadErrorSetWithTexts(kIndexOutOfRangeError, word, nameTempString());
      return;
    }
    const double b = estimates_->values()[static_cast<size_t>(i - 1)];
    const double se = std::sqrt(estimates_->covariance(i - 1, i - 1));
    result.setNumber(code == kCoefsMember ? b : code == kStderrsMember ? se : b / se);
    return;
  }
  nobject::evaluateDataMember(result, word, arguments, code);
}

}  // namespace tamrix
