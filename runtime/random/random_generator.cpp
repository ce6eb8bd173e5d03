/*
 * Turns uniform draws into normal deviates and makes generators through an installable factory.
 * The factory pointer is exchanged and loaded atomically, and makeRndGen loads it once, so the
 * pointer it tests is the one it calls.
 */
#include "runtime/random/random_generator.h"

#include <atomic>
#include <cmath>

namespace tamrix {
namespace {

// Pool workers make generators while the GUI thread may install the factory.
std::atomic<RndGenFactory> installedFactory{nullptr};

}  // namespace

double RndGen::nextNormal() {
  if (!noCachedNormal_) {
    noCachedNormal_ = true;
    return cachedNormal_;
  }
  double x = 0.0;
  double y = 0.0;
  double s = 0.0;
  // Draws points in a square until one falls inside the unit circle. About 79% do, so the number
  // of uniforms used varies; u = 0.75, w = 0.5 gives s = 0.25 and is accepted.
  do {
    const double u = nextUniform();
    const double w = nextUniform();
    x = 2.0 * u - 1.0;
    y = 2.0 * w - 1.0;
    s = x * x + y * y;
    // s = 0 (both uniforms exactly 1/2) would divide 0 by 0.
  } while (s >= 1.0 || s == 0.0);
  const double f = std::sqrt(-2.0 * std::log(s) / s);
  cachedNormal_ = y * f;
  noCachedNormal_ = false;
  return x * f;
}

RndGenFactory installRndGenFactory(RndGenFactory factory) { return installedFactory.exchange(factory); }

std::unique_ptr<RndGen> makeRndGen(int32_t kind) {
  const RndGenFactory factory = installedFactory.load();
  return factory != nullptr ? factory(kind) : nullptr;
}

bool RndGenHolder::init(int32_t kind, int32_t seed) {
  generator_ = makeRndGen(kind);
  if (generator_ == nullptr) return false;
  generator_->seed(seed);
  return true;
}

}  // namespace tamrix
