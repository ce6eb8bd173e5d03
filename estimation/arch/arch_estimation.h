#pragma once
// ARCH equations (main method code 5): the estimator, the residuals and the
// variance forecast installed into the handler's slots, the record
// conversions, and the fitted variance that the views and procedures read.

#include <cstdint>
#include <string>
#include <vector>

namespace tamrix {

class EqHandler;
class sample;
class viewObject;

// The conditional variance of the estimated equation at its estimates over
// the estimation sample (rows: the page observations), and for the
// component model the permanent component (cleared for the others); false
// with the error pending.
[[nodiscard]] bool archFittedVariance(EqHandler& handler, std::vector<int32_t>& rows, std::vector<double>& variance,
                                      std::vector<double>* permanent);

void installArchEstimation();

// The GARCH view's graph, made by the graph library: one line per column
// (values by page observation) over the estimation sample, with legends;
// for the component model the variance, permanent and transitory lines.
struct ArchGraphRequest {
  std::vector<std::vector<double>> columns;
  std::vector<std::string> legends;
  bool component = false;
  sample* estimationSample = nullptr;
};
using ArchGraphBuilder = viewObject* (*)(const ArchGraphRequest& request);
ArchGraphBuilder installArchGraphBuilder(ArchGraphBuilder builder);

// Installs the GARCH views (codes 19 and 47) and MAKEGARCH (252) as
// method views of the equation, handing other codes on.
void registerArchViewEntry();

}  // namespace tamrix
