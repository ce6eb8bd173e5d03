#pragma once
// Tests of one equation against a smaller one nested in it, shared by the
// equation tests, pools and panels.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace tamrix {

class DenseTable;
class Equation;

// p = coefficients of the unrestricted less those of the restricted
// equation; q = observations less coefficients of the unrestricted one;
// F = ((SSR2r - SSR2u) / p) / (SSRu / q), SSR2 the second-stage SSR where
// the method keeps one and the sum of squared residuals otherwise;
// LR = 2 (logLu - logLr). A result is NA when one of its inputs is. Error
// 96 and false when the two were estimated over different observations.
[[nodiscard]] bool nestedModelTestStatistics(const Equation& unrestricted, const Equation& restricted,
                                             double& f, double& lr, int32_t& p, int64_t& q);

// A warning for each of the two fits whose iterations stopped short of the
// optimum (its estimates carry "Convergence not achieved" or "Failure to
// improve"), naming the fit and quoting that line: a test's statistics are
// then those of estimates that are no maximum. Empty where both converged
// or did not iterate.
std::vector<std::string> convergenceNotes(const Equation& unrestricted, const Equation& restricted);

// The test table under the title: the F-statistic with (p, q) degrees of
// freedom and the log likelihood ratio with p, each with its probability,
// then the convergence notes; null while an error is pending or when the
// statistics fail.
std::unique_ptr<DenseTable> compareNestedEquations(const Equation& larger, const Equation& smaller,
                                                   const std::string& title);

}  // namespace tamrix
