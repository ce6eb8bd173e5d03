#pragma once
// ARCH equations (main method code 5): the estimator, the residuals and the
// variance forecast installed into the handler's slots, the record
// conversions, and the fitted variance that the views and procedures read.

#include <cstdint>
#include <vector>

namespace tamrix {

class EqHandler;

// The conditional variance of the estimated equation at its estimates over
// the estimation sample (rows: the page observations), and for the
// component model the permanent component (cleared for the others); false
// with the error pending.
[[nodiscard]] bool archFittedVariance(EqHandler& handler, std::vector<int32_t>& rows, std::vector<double>& variance,
                                      std::vector<double>* permanent);

void installArchEstimation();

}  // namespace tamrix
