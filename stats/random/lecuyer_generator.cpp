#include "stats/random/lecuyer_generator.h"

#include <new>

namespace tamrix {
namespace {

constexpr double m1 = 4294949027.0;
constexpr double m2 = 4294934327.0;
constexpr double a12 = 1154721.0;
constexpr double a14 = 1739991.0;
constexpr double a15n = 1108499.0;
constexpr double a21 = 1776413.0;
constexpr double a23 = 865203.0;
constexpr double a25n = 1641052.0;
constexpr double kNorm = 1.0 / (m1 + 1.0);
constexpr uint32_t kDefaultSeed = 0x98761234u;

// p reduced modulo m; |p| < 2^53, so every step is exact in doubles.
inline double reduce(double p, double m) {
  const auto k = static_cast<int64_t>(p / m);
  p -= static_cast<double>(k) * m;
  return p < 0.0 ? p + m : p;
}

// A component's last five values move on by one: the oldest drops out and
// the newest, p, comes in.
inline void shiftIn(double* s, double p) {
  s[0] = s[1];
  s[1] = s[2];
  s[2] = s[3];
  s[3] = s[4];
  s[4] = p;
}

}  // namespace

RndGenLecuyer::RndGenLecuyer() { seed(static_cast<int32_t>(kDefaultSeed)); }

std::unique_ptr<RndGen> RndGenLecuyer::clone() const {
  return std::unique_ptr<RndGen>(new (std::nothrow) RndGenLecuyer(*this));
}

void RndGenLecuyer::seed(int32_t seed) {
  uint32_t x = static_cast<uint32_t>(seed);
  for (size_t i = 0; i < state_.size(); ++i) {
    x = 1664525u * x + 1013904223u;
    state_[i] = static_cast<double>(x % static_cast<uint32_t>(i < 5 ? m1 : m2));
  }
  emptyNormalCache();
}

double RndGenLecuyer::nextUniform() {
  double* s1 = state_.data();
  double* s2 = state_.data() + 5;
  // The products are ordered so that no partial sum leaves the 53 bits.
  double p1 = a12 * s1[3] - a15n * s1[0];
  if (p1 > 0.0) p1 -= a14 * m1;
  p1 = reduce(p1 + a14 * s1[1], m1);
  shiftIn(s1, p1);

  double p2 = a21 * s2[4] - a25n * s2[0];
  if (p2 > 0.0) p2 -= a23 * m2;
  p2 = reduce(p2 + a23 * s2[2], m2);
  shiftIn(s2, p2);

  return (p1 <= p2 ? p1 - p2 + m1 : p1 - p2) * kNorm;
}

}  // namespace tamrix
