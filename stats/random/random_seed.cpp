/*
 * Scales one uniform draw by 2^31 and floors it, so 0.5 gives 1073741824, capped because 2^31
 * overflows int32_t.
 */
#include "stats/random/random_seed.h"

#include <cmath>

#include "runtime/random/random_generator.h"
#include "runtime/random/thread_generators.h"

namespace tamrix {

int32_t randomSeedInteger() {
  const double u = currentRandomGenerator().nextUniform();
  const double seed = std::floor(u * 2147483648.0);
  return seed >= 2147483647.0 ? 2147483647 : static_cast<int32_t>(seed);
}

}  // namespace tamrix
