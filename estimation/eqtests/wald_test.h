#pragma once
// The Wald test of coefficient restrictions as a table, shared by equations,
// systems, VARs and pools: each caller gives its coefficient names and
// covariance and leaves its estimates in the coefficient vectors.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace tamrix {

class DenseTable;

struct WaldStatistics {
  int32_t restrictions = 0;
  double chiSquare = 0.0;
  double chiSquareProbability = 0.0;
  // NA without observations and a coefficient count.
  double f = 0.0;
  double fDenominatorDf = 0.0;
  double fProbability = 0.0;
};

// The test table titled "Wald Test:", then `title` (an equation's name
// line, say). With observations and coefficientCount above 0 the F form
// comes first, with (q, observations - coefficientCount) degrees of
// freedom; the chi-square form always. Each restriction follows with its
// value and standard error. Null with the error pending on a missing or
// invalid restriction or a singular restriction covariance.
std::unique_ptr<DenseTable> runWaldTest(const std::string& restrictions, std::span<const double> covariance,
                                        const std::vector<std::string>& names, int64_t observations,
                                        const std::string& title, int32_t coefficientCount,
                                        WaldStatistics* statistics = nullptr);

// The text prompt of an equation's Wald test run from its window's menu,
// which passes no restrictions.
inline constexpr const char* kEquationWaldTemplate = "EQ_WALD";

// Installs the Wald test view of equations (Equation::waldView).
void registerWaldTestView();

}  // namespace tamrix
