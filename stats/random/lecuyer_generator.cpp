#include "stats/random/lecuyer_generator.h"

#include <new>

namespace tamrix {
namespace {

// The moduli are 2^32 - c1 and 2^32 - c2.
constexpr uint64_t c1 = 18269;
constexpr uint64_t c2 = 32969;
constexpr uint64_t m1 = (uint64_t{1} << 32) - c1;  // 4294949027
constexpr uint64_t m2 = (uint64_t{1} << 32) - c2;  // 4294934327
constexpr uint64_t a12 = 1154721;
constexpr uint64_t a14 = 1739991;
constexpr uint64_t a15n = 1108499;
constexpr uint64_t a21 = 1776413;
constexpr uint64_t a23 = 865203;
constexpr uint64_t a25n = 1641052;
constexpr double kNorm = 1.0 / (static_cast<double>(m1) + 1.0);
constexpr uint32_t kDefaultSeed = 0x98761234u;

// x mod (2^32 - c) for x < 2^55 and c < 2^16: 2^32 is c modulo the
// modulus, so the high word folds down twice, times c, and one subtraction
// finishes. No division and no trip through floating point sits on the
// chain from draw to draw.
inline uint64_t reduce(uint64_t x, uint64_t c) {
  constexpr uint64_t kLow = 0xFFFFFFFFu;
  x = (x >> 32) * c + (x & kLow);  // below 2^39
  x = (x >> 32) * c + (x & kLow);  // below 2^32 + 2^23
  const uint64_t m = (uint64_t{1} << 32) - c;
  return x >= m ? x - m : x;
}

// A component's last five values move on by one: the oldest drops out and
// the newest, p, comes in.
inline void shiftIn(uint32_t* s, uint64_t p) {
  s[0] = s[1];
  s[1] = s[2];
  s[2] = s[3];
  s[3] = s[4];
  s[4] = static_cast<uint32_t>(p);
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
    state_[i] = x % static_cast<uint32_t>(i < 5 ? m1 : m2);
  }
  emptyNormalCache();
}

double RndGenLecuyer::nextUniform() {
  uint32_t* s1 = state_.data();
  uint32_t* s2 = state_.data() + 5;
  // The negative coefficient's term is written as a15n*(m1 - s) to keep every
  // sum positive: the same residue, and below 2^55.
  const uint64_t p1 = reduce(a12 * s1[3] + a14 * s1[1] + a15n * (m1 - s1[0]), c1);
  const uint64_t p2 = reduce(a21 * s2[4] + a23 * s2[2] + a25n * (m2 - s2[0]), c2);
  shiftIn(s1, p1);
  shiftIn(s2, p2);
  const uint64_t combined = p1 > p2 ? p1 - p2 : p1 + m1 - p2;
  return static_cast<double>(combined) * kNorm;
}

}  // namespace tamrix
