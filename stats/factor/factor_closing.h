#pragma once
// The closing check of the iterative factor methods: the point where a
// method's own stopping rule stopped is handed to the maximisers' closing
// check (likelihood_iteration.h), which takes Newton steps to the minimum
// of the discrepancy and checks it is one, so that "Convergence achieved"
// stands for the optimum's estimates and not for a tolerance's share of
// them. Uniquenesses held at a bound of the method (the floor or the
// observed variance of the Newton methods, zero where the fixed-point
// iteration set a negative one to zero) stay where they are.

#include <cstdint>
#include <string>
#include <vector>

#include "stats/factor/factor_estimation.h"

namespace tamrix {

// What the closing check found.
struct FactorClosing {
  // The optresult code, or -1 where the method's iterations go on from the
  // point the check moved to.
  int32_t result = 0;
  // The closing lines for the output ("Convergence achieved after ...").
  std::vector<std::string> lines;
};

// The most times a method's iterations go on from a point the closing check
// moved to in one estimation; past it the estimation fails to improve.
inline constexpr int32_t kMostClosingRestarts = 5;

// "Failure to improve Objective after n iterations".
FactorClosing factorClosingFailure(int32_t iterations);

// ML, GLS or ULS over the log-uniquenesses theta (m is S^-1 for ML and GLS,
// S for ULS), each within [lower_i, upper_i]; theta moves to the minimum.
FactorClosing closeNewtonFactorEstimate(std::vector<double>& theta, const std::vector<double>& lower,
                                        const std::vector<double>& upper, const FactorMatrix& m, int32_t p,
                                        int32_t k, int32_t method, double tolerance, int32_t iterations);

// Iterated principal factors over the uniquenesses psi themselves: its
// fixed point is where the gradient of the ULS discrepancy in psi, the
// principal-factor map's change diag(S - Psi - L L'), vanishes. Negative
// uniquenesses are allowed where `negativeAllowed`; zeros are held where
// the iteration set negative ones to zero (`zerosHeld`).
FactorClosing closeIteratedPrincipalFactors(std::vector<double>& psi, const FactorMatrix& s, int32_t p,
                                            int32_t k, bool negativeAllowed, bool zerosHeld, double tolerance,
                                            int32_t iterations);

}  // namespace tamrix
