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
  next_ = kBatch;
  emptyNormalCache();
}

double RndGenLecuyer::nextUniform() {
  if (next_ == kBatch) refill();
  return batch_[next_++];
}

void RndGenLecuyer::refill() {
  // The state in registers for the whole batch: no value goes through
  // memory on its way from one draw to the next.
  uint64_t a0 = state_[0], a1 = state_[1], a2 = state_[2], a3 = state_[3], a4 = state_[4];
  uint64_t b0 = state_[5], b1 = state_[6], b2 = state_[7], b3 = state_[8], b4 = state_[9];
  for (int32_t i = 0; i < kBatch; ++i) {
    // The negative coefficient's term is written as a15n*(m1 - x) to keep
    // every sum positive: the same residue, and below 2^55.
    const uint64_t p1 = reduce(a12 * a3 + a14 * a1 + a15n * (m1 - a0), c1);
    const uint64_t p2 = reduce(a21 * b4 + a23 * b2 + a25n * (m2 - b0), c2);
    a0 = a1;
    a1 = a2;
    a2 = a3;
    a3 = a4;
    a4 = p1;
    b0 = b1;
    b1 = b2;
    b2 = b3;
    b3 = b4;
    b4 = p2;
    const uint64_t combined = p1 > p2 ? p1 - p2 : p1 + m1 - p2;
    batch_[static_cast<size_t>(i)] = static_cast<double>(combined) * kNorm;
  }
  state_ = {static_cast<uint32_t>(a0), static_cast<uint32_t>(a1), static_cast<uint32_t>(a2),
            static_cast<uint32_t>(a3), static_cast<uint32_t>(a4), static_cast<uint32_t>(b0),
            static_cast<uint32_t>(b1), static_cast<uint32_t>(b2), static_cast<uint32_t>(b3),
            static_cast<uint32_t>(b4)};
  next_ = 0;
}

}  // namespace tamrix
