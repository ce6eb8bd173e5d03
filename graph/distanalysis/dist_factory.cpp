/*
 * Turns a numeric distribution code and up to three parameters into a new distribution object
 * owned by the caller; a code outside 0 to 10 gives null with error 500 pending, so the pointer
 * has to be tested before use.
 */
#include "graph/distanalysis/dist_factory.h"

#include "runtime/thread_error.h"
#include "stats/fitting/chisq_dist.h"
#include "stats/fitting/location_scale_families.h"
#include "stats/fitting/pareto_dist.h"
#include "stats/fitting/shape_families.h"
#include "stats/fitting/uniform_dist.h"

namespace tamrix {

namespace {
constexpr int32_t kInternalError = 500;
}  // namespace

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
    // Weibull and gamma take the constant 0.0 as their first argument, so p1 is ignored and p2 and
    // p3 carry the parameters.
    case 9: return std::make_unique<gamma_dist>(0.0, p2, p3, 1);
    case 10: return std::make_unique<shiftedt_dist>(p1, p2, p3, 1);
    default: threadErrorSet(kInternalError); return nullptr;
  }
}

}  // namespace tamrix
