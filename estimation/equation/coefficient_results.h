#pragma once
// The estimates of an estimation object that keeps its results as plain
// coefficients: the names the specification gives them, their values, the
// covariance and the keyed summary statistics (the catalogue's keys, so that
// @LOGL and the output's "Log likelihood" read one value). The likelihood
// and state-space objects hold one; the output blocks (estimate_blocks.h),
// the members and the record read it.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "estimation/equation/eq_estimates.h"

namespace tamrix {

struct MemberValue;
class coef_list;
class vstring;

struct CoefficientResults {
  std::vector<std::string> names;
  std::vector<double> values;
  // The lower triangle packed by columns: (i, j), i >= j, at
  // j*k + i - j(j+1)/2.
  std::vector<double> covariance;
  SummaryStatList statistics;

  int32_t count() const { return static_cast<int32_t>(values.size()); }
  // Names, values and covariance agree in size.
  bool isConsistent() const;
  // NA outside the matrix.
  double covarianceAt(int32_t i, int32_t j) const;
  // NA when the variance is NA or negative.
  double standardError(int32_t i) const;
  // The names blank-separated, as a coefficient list reads them.
  std::string joinedNames() const;
  // The covariance as a full k x k matrix, row after row.
  std::vector<double> denseCovariance() const;
  void clear();
};

// The coefficient vectors hold the estimates while it lives (for views that
// evaluate expressions of the coefficients), and get their previous values
// back on every way out.
class EstimatesInVectors {
 public:
  explicit EstimatesInVectors(const CoefficientResults& results);
  ~EstimatesInVectors();
  EstimatesInVectors(const EstimatesInVectors&) = delete;
  EstimatesInVectors& operator=(const EstimatesInVectors&) = delete;

 private:
  std::unique_ptr<coef_list> list_;
  std::vector<std::pair<double*, double>> saved_;
};

// The coefficient members as the equation answers them, over k
// coefficients whose value and variance the callbacks give: 201 the
// coefficients, 204 the standard errors and 205 the t-statistics (a vector,
// or with an index argument from 1 the element: error 33 naming the word
// and the owner outside 1..k), 202 the covariance (a symmetric matrix). The
// t-statistics come with error 66 pending when a standard error is not
// positive, so that a caller still sees the others. False when the code is
// none of these (nothing set).
bool evaluateCoefficientMember(MemberValue& result, int32_t code, const vstring& word, const vstring& arguments,
                               const vstring& ownerName, int32_t k, const std::function<double(int32_t)>& value,
                               const std::function<double(int32_t, int32_t)>& covariance);
// The same over the results, and a catalogue key as the statistic (NA when
// the list lacks it).
bool evaluateResultsMember(MemberValue& result, const CoefficientResults& results, int32_t code,
                           const vstring& word, const vstring& arguments, const vstring& ownerName);

}  // namespace tamrix
