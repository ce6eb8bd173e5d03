#pragma once
// Functions of an estimation's coefficients, evaluated at the coefficients'
// current values in the page, and their covariance by the delta method:
// the gradient of the functions times the coefficient covariance times its
// transpose. Wald tests, coefficient confidence views and the tests of
// systems and VARs read restrictions through this one kernel.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace tamrix {

struct CoefficientFunctions {
  // Each function as written, and as evaluated: "lhs - (rhs)" for "lhs = rhs".
  std::vector<std::string> texts;
  std::vector<std::string> normalized;
  std::vector<double> values;
  // q x k, row after row: the derivative of function i by coefficient j.
  std::vector<double> gradient;
  // q x q, row after row.
  std::vector<double> covariance;
  int32_t count() const { return static_cast<int32_t>(values.size()); }
};

// The comma-separated functions of `text` over the named coefficients
// (references such as "C(2)" to elements of coefficient vectors of the
// current page; `covariance` k x k, row after row). With restrictions set,
// an "=" in a function makes it lhs - (rhs). Returns 0; nonzero with an
// error pending: "Restriction has not been specified." for an empty text,
// otherwise the evaluation's error with "in restriction ..." after it.
[[nodiscard]] int32_t evaluateCoefficientRestrictions(const std::string& text,
                                                      std::span<const double> covariance,
                                                      const std::vector<std::string>& names,
                                                      bool restrictions, CoefficientFunctions& out);
// The delta-method covariance of the functions (no "=" allowed to mean a
// restriction); nonzero with an error pending on failure.
[[nodiscard]] int32_t coefficientFunctionCovariance(const std::string& text,
                                                    std::span<const double> covariance,
                                                    const std::vector<std::string>& names,
                                                    CoefficientFunctions& out);

}  // namespace tamrix
