#include "stats/random/rnd_gen.h"

#include <cmath>

namespace tamrix {

double RndGen::nextNormal() {
  if (!noCachedNormal_) {
    noCachedNormal_ = true;
    return cachedNormal_;
  }
  double x = 0.0;
  double y = 0.0;
  double s = 0.0;
  do {
    const double u = nextUniform();
    const double w = nextUniform();
    x = 2.0 * u - 1.0;
    y = 2.0 * w - 1.0;
    s = x * x + y * y;
  } while (s >= 1.0 || s == 0.0);
  const double f = std::sqrt(-2.0 * std::log(s) / s);
  cachedNormal_ = y * f;
  noCachedNormal_ = false;
  return x * f;
}

}  // namespace tamrix
