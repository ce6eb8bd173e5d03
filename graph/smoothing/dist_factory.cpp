/*
 * Builds the distribution object for a numeric code and writes the estimation settings into its
 * option texts. The caller owns the result and calls writeFitOptions before fitting; an unknown
 * code sets the thread error and gives null.
 */
#include "graph/smoothing/dist_factory.h"

#include <cstdio>
#include <string>

#include "graph/smoothing/theory_dist_spec.h"
#include "runtime/error_codes.h"
#include "runtime/number_format.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "stats/fitting/basic_dist.h"
#include "stats/fitting/chisq_dist.h"
#include "stats/fitting/location_scale_families.h"
#include "stats/fitting/pareto_dist.h"
#include "stats/fitting/shape_families.h"
#include "stats/fitting/uniform_dist.h"

namespace tamrix {

// How many parameters count depends on the code: chisq_dist takes only p1, while weibull_dist and
// gamma_dist ignore p1 and start from a fixed 0.0. The codes are shared with callers, and
// computeTheoreticalDensity treats 3 specially, so renumbering must be done in both places.
std::unique_ptr<basic_dist> makeTheoreticalDistribution(int32_t code, double p1, double p2, double p3) {
  switch (code) {
    case 0: return std::make_unique<normal_dist>(p1, p2);
    case 1: return std::make_unique<exponential_dist>(p1, p2);
    case 2: return std::make_unique<logistic_dist>(p1, p2);
    case 3: return std::make_unique<uniform_dist>(p1, p2);
    case 4: return std::make_unique<extreme_max_dist>(p1, p2);
    case 5: return std::make_unique<extreme_min_dist>(p1, p2);
    case 6: return std::make_unique<chisq_dist>(p1, 1);
    case 7: return std::make_unique<pareto_dist>(p1, p2, 1);
    case 8: return std::make_unique<weibull_dist>(0.0, p2, p3, 1);
    case 9: return std::make_unique<gamma_dist>(0.0, p2, p3, 1);
    case 10: return std::make_unique<shiftedt_dist>(p1, p2, p3, 1);
    default: threadErrorSet(errorcode::kInternal); return nullptr;
  }
}

void writeFitOptions(basic_dist& d, const DistEstimationSetting& setting) {
  int32_t k = 0;
  auto add = [&](const std::string& text) {
    // Texts fill the slots from 0 without gaps; past the capacity they are dropped without an
    // error.
    if (k < basic_dist::kOptionCapacity) d.options[k++] = vstring(text.c_str());
  };
  // Zero means not set and writes nothing. A convergence of 0.0001 becomes "C=0.0001", and 50
  // iterations become "M=50".
  if (setting.convergence > 0.0) {
    char buffer[40];
    formatCNumber(buffer, sizeof buffer, "C=%.12g", setting.convergence);
    add(buffer);
  }
  if (setting.maxIterations > 0) add("M=" + std::to_string(setting.maxIterations));
  if (setting.bhhh != 0) add("B");
  if (setting.sSwitch != 0) add("S");
  if (setting.showOptions != 0) add("SHOWOPTS");
}

}  // namespace tamrix
