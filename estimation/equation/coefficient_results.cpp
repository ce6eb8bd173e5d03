/*
 * Keeps plain coefficient results, with the covariance packed as a lower triangle by columns, and
 * answers the data members read from them. Member evaluation first looks for a summary statistic,
 * then goes to the coefficient members, which get their numbers through callbacks and so serve
 * owners that store them differently. A scoped object places the estimates in the coefficient
 * vectors and puts the former values back when it is destroyed.
 */
#include "estimation/equation/coefficient_results.h"

#include <cmath>
#include <memory>

#include "data/matrix/triangular_matrix.h"
#include "data/matrix/vector.h"
#include "estimation/equation/estimate_blocks.h"
#include "lang/keywords/summary_stats.h"
#include "objects/keywords/estimation_member_codes.h"
#include "runtime/error_codes.h"
#include "runtime/member_value.h"
#include "runtime/missing_value.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "sets/lists/var_list.h"

namespace tamrix {
namespace {

// Takes ownership of the object; the reset comes first so that nothing of an earlier result
// remains.
void setObject(MemberValue& result, std::unique_ptr<object> value) {
  result.reset();
  result.value = std::move(value);
  result.valid = true;
}

}  // namespace

// Three coefficients, for example, need three names and 6 packed covariance elements.
bool CoefficientResults::isConsistent() const {
  const size_t k = values.size();
  return names.size() == k && covariance.size() == k * (k + 1) / 2;
}

double CoefficientResults::covarianceAt(int32_t i, int32_t j) const {
  const int32_t k = count();
  // The matrix is symmetric, so an element above the diagonal is read from its mirror below. After
  // the swap j is the smaller index, and the next line needs to test only j against 0 and i
  // against k.
  if (i < j) std::swap(i, j);
  if (j < 0 || i >= k) return NA;
  // Column j starts after j full columns less the elements above the diagonal. For k = 3, element
  // (2,1) is at 1 * 3 + 2 - 1 = 4.
  const size_t at = static_cast<size_t>(j) * static_cast<size_t>(k) + static_cast<size_t>(i) -
                    static_cast<size_t>(j) * static_cast<size_t>(j + 1) / 2;
  return at < covariance.size() ? covariance[at] : NA;
}

double CoefficientResults::standardError(int32_t i) const { return standardErrorOfVariance(covarianceAt(i, i)); }

std::string CoefficientResults::joinedNames() const {
  std::string out;
  for (const std::string& name : names) out += (out.empty() ? "" : " ") + name;
  return out;
}

std::vector<double> CoefficientResults::denseCovariance() const {
  const int32_t k = count();
  std::vector<double> out(static_cast<size_t>(k) * static_cast<size_t>(k));
  for (int32_t i = 0; i < k; ++i)
    for (int32_t j = 0; j < k; ++j) out[static_cast<size_t>(i * k + j)] = covarianceAt(i, j);
  return out;
}

// The joined names are parsed into a coefficient list, whose column pointers lead to the storage
// of each coefficient. Names and values are matched by position.
EstimatesInVectors::EstimatesInVectors(const CoefficientResults& results)
    : list_(std::make_unique<coef_list>(vstring(results.joinedNames().c_str()))) {
  double* const* columns = list_->columnPointers(0);
  for (int32_t i = 0; columns != nullptr && i < list_->count() && i < results.count(); ++i) {
    double* slot = columns[i];
    if (slot == nullptr) continue;
    // The old value must be saved before the estimate is written over it, as the destructor has no
    // other copy.
    saved_.emplace_back(slot, *slot);
    *slot = results.values[static_cast<size_t>(i)];
  }
}

// The estimates are in place only while the object lives, so it must outlast whatever reads them.
EstimatesInVectors::~EstimatesInVectors() {
  for (const auto& [slot, value] : saved_) *slot = value;
}

void CoefficientResults::clear() {
  names.clear();
  values.clear();
  covariance.clear();
  statistics = SummaryStatList();
}

// True means that the code was one of these members, even when an error was raised for it; false
// leaves the result untouched for the caller to try elsewhere.
bool evaluateCoefficientMember(MemberValue& result, int32_t code, const vstring& word, const vstring& arguments,
                               const vstring& ownerName, int32_t k, const std::function<double(int32_t)>& value,
                               const std::function<double(int32_t, int32_t)>& covariance) {
  if (code == estmember::kCoefficientCovariance) {
    auto matrix = std::make_unique<TriangularMatrix>(k);
    for (int32_t j = 0; j < k; ++j) {
      // Only the lower triangle is filled; the matrix is addressed by column, then row.
      for (int32_t i = j; i < k; ++i) *matrix->elementAddress(j, i) = covariance(i, j);
    }
    setObject(result, std::move(matrix));
    return true;
  }
  if (code != estmember::kCoefficients && code != estmember::kStandardErrors &&
      code != estmember::kTStatistics)
    return false;
  bool zeroDivisor = false;
  auto valueAt = [&](int32_t i) {
    const double b = value(i);
    const double variance = covariance(i, i);
    // NA is tested first so that it stays NA instead of going through the square root.
    const double se = isNA(variance) ? NA : std::sqrt(variance);
    if (code == estmember::kCoefficients) return b;
    if (code == estmember::kStandardErrors) return se;
    if (isNA(se)) return NA;
    // Written as a negation so that a NaN, which fails every comparison, is caught along with
    // zero. With b = 3 and a variance of 4 the statistic is 3 / 2 = 1.5.
    if (!(se > 0.0)) {
      zeroDivisor = true;
      return NA;
    }
    return b / se;
  };
  // Without an argument the member is the whole vector; with one it is a single number.
  if (arguments.isEmpty()) {
    auto vector = std::make_unique<Vector>(k, true, true);
    for (int32_t i = 0; i < k; ++i) *vector->elementAddress(0, i) = valueAt(i);
    setObject(result, std::move(vector));
  } else {
    // Checked before the cast: a number past an int32 is past every coefficient.
    const double v = arguments.toDouble();
    // The argument counts from 1 and loses its fraction: for k = 3, 2.7 reads the second
    // coefficient, while 0 and 4 become 0 and are refused below.
    const int32_t i = v >= 1 && v < static_cast<double>(k) + 1 ? static_cast<int32_t>(v) : 0;
    if (i < 1 || i > k) {
      threadErrorSetWithTexts(errorcode::kIndexOutOfRange, word, ownerName);
      return true;
    }
    result.setNumber(valueAt(i - 1));
  }
  // Raised once after the loop, so one zero standard error does not stop the other elements from
  // being filled; its own element is NA.
  if (zeroDivisor) threadErrorSet(errorcode::kDivisionByZero);
  return true;
}

bool evaluateResultsMember(MemberValue& result, const CoefficientResults& results, int32_t code,
                           const vstring& word, const vstring& arguments, const vstring& ownerName) {
  // A code in this range that is no known statistic still goes on to the coefficient members
  // below.
  if (code >= 0 && code < 200 && findSummaryStatInfo(code) != nullptr) {
    result.setNumber(results.statistics.getValue(code));
    return true;
  }
  return evaluateCoefficientMember(
      result, code, word, arguments, ownerName, results.count(),
      [&](int32_t i) { return results.values[static_cast<size_t>(i)]; },
      [&](int32_t i, int32_t j) { return results.covarianceAt(i, j); });
}

}  // namespace tamrix
