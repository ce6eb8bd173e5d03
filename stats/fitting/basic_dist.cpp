/*
 * Supplies the behaviour that the distributions share: the guarded fit, error texts, option
 * lookup, the likelihood sum and default hooks. fitData checks the observations, calls the derived
 * fit, then refreshes the validity flag that checkParameters reads. A derived fit can call
 * runFitDriver, which builds the driver, runs it and hands back a copy of its covariance. Failures
 * are reported through the thread's error state, so a caller of fitData tests that state after the
 * call.
 */
#include "stats/fitting/basic_dist.h"

#include <cmath>
#include <limits>
#include <string>

#include "matrix/views/dbl_vector.h"
#include "matrix/views/int_vector.h"
#include "runtime/missing_value.h"
#include "runtime/number_format.h"
#include "runtime/text/argument_list.h"
#include "runtime/text/number_text.h"
#include "runtime/thread_error.h"
#include "runtime/thread_number_text.h"
#include "runtime/thread_state.h"
#include "stats/distributions/normal.h"
#include "stats/fitting/dist_handler.h"
#include "runtime/error_codes.h"

namespace tamrix {
namespace {


}  // namespace

// The validity flag stays 0 here because parametersValid is pure virtual and must not be called
// from this constructor; a derived constructor refreshes it once its parameters are set, and sizes
// the covariance if it has more than one.
basic_dist::basic_dist() { initCovariance(1); }

basic_dist::~basic_dist() = default;

double basic_dist::median() const { return quantile(0.5); }

double basic_dist::plotLowerBound(double low, double /*high*/) const {
  if (threadErrorPending()) return NA;
  const double q = quantile(0.005);
  if (isNA(low)) return q;
  // The margin uses the absolute value so that it moves outward for either sign: low 10 gives 9
  // and low -10 gives -11.
  const double r = low - std::fabs(0.1 * low);
  return r < q ? r : q;
}

double basic_dist::plotUpperBound(double high, double /*low*/) const {
  if (threadErrorPending()) return NA;
  const double q = quantile(0.995);
  if (isNA(high)) return q;
  const double r = high + std::fabs(0.1 * high);
  return r > q ? r : q;
}

int32_t basic_dist::widenStart(std::span<double> /*coefficients*/) const { return 0; }

double basic_dist::informationTerm(int32_t i, int32_t j, double x) const {
  if (threadErrorPending()) return NA;
  return logDensityGradient(i, x) * logDensityGradient(j, x);
}

const double* basic_dist::edfProbabilityTable(int32_t /*statistic*/) const { return nullptr; }

int32_t basic_dist::checkParameters() {
  if (parametersValidFlag == 1) return 1;
  if (threadErrorPending()) return 0;
  vstring detail(displayName());
  detail.appendChars(" Distribution: ");
  detail.append(invalidParameterText());
  threadErrorSetWithTexts(errorcode::kInvalidParameter, vstring(), detail);
  return 0;
}

double basic_dist::standardError(int32_t index) const {
  if (threadErrorPending()) return NA;
  // The order is checked as well as the parameter count, since a covariance still at its initial
  // order can be smaller than the full numbering.
  if (index < 0 || index >= parameterCount() || index >= parameterCovariance.order) return NA;
  const double v = *parameterCovariance.elementAddress(index, index);
  if (checkArgNonNegative(v, 0) != 0) return NA;
  return std::sqrt(v);
}

void basic_dist::fitData(const DblVector& data, const IntVector& index, int32_t mode) {
  if (threadErrorPending() || fitted == 1) return;
  const int32_t n = index.length;
  for (int32_t i = 0; i < n; ++i) {
    if (isNA(data[index[i]])) {
      threadErrorSet(errorcode::kMissingData);
      return;
    }
  }
  observationCount = n;
  if (estimatedCount() >= n) {
    threadErrorSet(errorcode::kInsufficientObservations);
    return;
  }
  fit(data, index, mode);
  if (threadErrorPending()) return;
  // The flag must be refreshed before checkParameters, which reads it. fitted becomes 1 even when
  // the estimates turn out unusable, so a repeat call does not fit again; an error raised inside
  // fit returns above and leaves fitted at 0.
  refreshValidFlag();
  fitted = 1;
  (void)checkParameters();
}

double basic_dist::sumLogDensity(const DblVector& data, const IntVector& index) const {
  if (threadErrorPending()) return std::numeric_limits<double>::lowest();
  if (parametersValid() != 1) return NA;
  double sum = 0.0;
  for (int32_t i = 0; i < index.length; ++i) {
    const double d = density(data[index[i]]);
    // The comparison is negated so that a NaN density fails it too.
    if (isNA(d) || !(d > 0.0)) {
      const std::string detail =
          std::to_string(index[i] + 1) + ": possible domain error for data or parameters from assumed distribution";
      threadErrorSetWithTexts(errorcode::kNonPositiveLikelihood, vstring(), vstring(detail.c_str()));
      return NA;
    }
    sum += std::log(d);
  }
  return sum;
}

bool basic_dist::optionPresent(const char* word) const {
  if (word == nullptr) return false;
  for (const vstring& option : options) {
    if (option.equalsIgnoreCase(word)) return true;
  }
  return false;
}

vstring& basic_dist::optionValue(const char* name) const {
  if (name != nullptr) {
    for (const vstring& option : options) {
      if (option.findChar('=') == 0) continue;
      if (nameBeforeEquals(option).equalsIgnoreCase(name)) return valueAfterEquals(option);
    }
  }
  // A missing option and a null name both end here, so a caller cannot tell an absent option from
  // one with an empty value.
  return nextTempString().clear();
}

void basic_dist::addOutputLine(const vstring& line) {
  if (lineCount < 0 || lineCount >= kOutputLineCapacity) return;
  outputLines[lineCount].assign(line);
  ++lineCount;
}

void basic_dist::initCovariance(int32_t k) {
  parameterCovariance.setOrder(k);
  parameterCovariance.fill(0.0);
}

void basic_dist::refreshValidFlag() { parametersValidFlag = parametersValid() == 1 ? 1 : 0; }

bool basic_dist::runFitDriver(const DblVector& data, const IntVector& index, std::span<const double> start,
                              SymmMatrix& covariance) {
  if (threadErrorPending()) return false;
  fitDriver = std::make_unique<DistHandler>(*this, data, index);
  fitStatus = optionPresent("S") ? fitDriver->estimateFromCoefficients() : fitDriver->estimate(start);
  const bool ok = !threadErrorPending();
  // Cloned while the driver still exists, so the result does not depend on it after the reset; on
  // an error covariance keeps what it had.
  if (ok) covariance = fitDriver->covariance().clone();
  fitDriver.reset();
  return ok;
}

vstring& basic_dist::summaryEntry(double value, bool estimated) {
  const char* text = formatNumber(value, -9.0f, 0);
  while (*text == ' ') ++text;
  vstring& entry = nextTempString().assignChars(text);
  if (estimated) entry.appendChar('*');
  return entry;
}

vstring& basic_dist::invalidEntry(const char* label, double value) {
  vstring& text = nextTempString().assignChars("(");
  text.appendChars(label);
  text.append(formatWithDisplayFormat(value, "g.12"));
  text.appendChar(')');
  return text;
}

}  // namespace tamrix
