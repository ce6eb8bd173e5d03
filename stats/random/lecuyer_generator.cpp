#include "stats/random/lecuyer_generator.h"

#include <cstring>
#include <new>
#include <utility>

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
constexpr uint64_t kLow = 0xFFFFFFFFu;

// x folded once towards its residue modulo 2^32 - c: 2^32 is c modulo the
// modulus, so the high word comes down times c. The result is congruent to
// x and below (x >> 32) * c + 2^32.
inline uint64_t fold(uint64_t x, uint64_t c) { return (x >> 32) * c + (x & kLow); }

// The residue of z < 2m modulo m.
inline uint64_t reduceOnce(uint64_t z, uint64_t m) { return z >= m ? z - m : z; }

// Component 2 leaves a fold off its chain this often (see step).
constexpr int32_t kChainFoldPeriod = 3;
constexpr int32_t kStepsPerRound = 5 * kChainFoldPeriod;

// One draw, step k of a round. Both components keep their last five values
// in a ring of registers, partially reduced: congruent to the true value and
// below 2^32 + 2^29 (at most twice the modulus), so the negative
// coefficient's term is written as a*(2m - z) and every sum stays positive.
//
// Component 2's newest value enters the next draw through its multiplier,
// the one step of either recurrence that cannot overlap the next, so its
// value is not brought down to 32 bits before it is used: `chain` holds it
// either as the sum S itself or as S folded once, and a21 * value is taken
// as (a21 * c2) * (chain >> 32) + a21 * (chain & low), congruent to it. S
// is at most 2^54.6 after a folded chain, 2^58.5 and 2^62.2 after one and
// two unfolded steps; the chain is folded every third step and stays below
// 2^64 throughout. The values themselves, folded twice, feed the other
// terms and the output.
template <int32_t k>
inline void step(uint64_t (&a)[5], uint64_t (&b)[5], uint64_t& chain, uint64_t* z1Out, uint64_t* z2Out) {
  constexpr int32_t oldest = k % 5;
  constexpr int32_t lag4 = (k + 1) % 5;
  constexpr int32_t lag3 = (k + 2) % 5;
  constexpr int32_t lag2 = (k + 3) % 5;
  const uint64_t s1 = a12 * a[lag2] + a14 * a[lag4] + a15n * (2 * m1 - a[oldest]);
  const uint64_t z1 = fold(fold(s1, c1), c1);
  const uint64_t s2 =
      (a21 * c2) * (chain >> 32) + a21 * (chain & kLow) + a23 * b[lag3] + a25n * (2 * m2 - b[oldest]);
  const uint64_t f2 = fold(s2, c2);
  chain = k % kChainFoldPeriod == kChainFoldPeriod - 1 ? f2 : s2;
  const uint64_t z2 = fold(f2, c2);
  a[oldest] = z1;
  b[oldest] = z2;
  z1Out[k] = z1;
  z2Out[k] = z2;
}

template <int32_t... k>
inline void drawRound(uint64_t (&a)[5], uint64_t (&b)[5], uint64_t& chain, uint64_t* z1, uint64_t* z2,
                      std::integer_sequence<int32_t, k...>) {
  (step<k>(a, b, chain, z1, z2), ...);
}

}  // namespace

namespace {

// Two doubles, or their bits, in one vector register.
typedef double DoublePair __attribute__((vector_size(16)));
typedef int64_t BitsPair __attribute__((vector_size(16)));

// The uniforms of n draws (n even) from the two components' partially
// reduced values: each value reduced once, the difference taken modulo m1
// into 1..m1, scaled by 1/(m1 + 1). The integers are below 2^34, so the
// arithmetic in doubles is exact and the result is the integer form's bit
// for bit; in pairs and without branches it runs in a few vector
// instructions per draw. A value below 2^52 becomes a double by setting the
// exponent bits of 2^52 over it and subtracting 2^52.
void combineComponents(const uint64_t* z1, const uint64_t* z2, double* out, int32_t n) {
  constexpr int64_t kTwo52Bits = 0x4330000000000000;
  const BitsPair exponent = {kTwo52Bits, kTwo52Bits};
  const DoublePair two52 = {0x1p52, 0x1p52};
  const DoublePair mod1 = {static_cast<double>(m1), static_cast<double>(m1)};
  const DoublePair mod2 = {static_cast<double>(m2), static_cast<double>(m2)};
  const DoublePair zero = {0.0, 0.0};
  const DoublePair norm = {kNorm, kNorm};
  for (int32_t i = 0; i < n; i += 2) {
    BitsPair bits1;
    BitsPair bits2;
    std::memcpy(&bits1, z1 + i, sizeof bits1);
    std::memcpy(&bits2, z2 + i, sizeof bits2);
    DoublePair p1 = reinterpret_cast<DoublePair>(bits1 | exponent) - two52;
    DoublePair p2 = reinterpret_cast<DoublePair>(bits2 | exponent) - two52;
    // Comparisons give all-ones where they hold: the mask selects the modulus.
    p1 -= reinterpret_cast<DoublePair>((p1 >= mod1) & reinterpret_cast<BitsPair>(mod1));
    p2 -= reinterpret_cast<DoublePair>((p2 >= mod2) & reinterpret_cast<BitsPair>(mod2));
    DoublePair d = p1 - p2;
    d += reinterpret_cast<DoublePair>((d <= zero) & reinterpret_cast<BitsPair>(mod1));
    d *= norm;
    std::memcpy(out + i, &d, sizeof d);
  }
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
  static_assert(kBatch % kStepsPerRound == 0 && kBatch % 2 == 0, "whole rounds, draws combined in pairs");
  // The state in registers for the whole batch: no value goes through
  // memory on its way from one draw to the next.
  uint64_t a[5] = {state_[0], state_[1], state_[2], state_[3], state_[4]};
  uint64_t b[5] = {state_[5], state_[6], state_[7], state_[8], state_[9]};
  uint64_t chain = b[4];
  alignas(16) uint64_t z1[kBatch];
  alignas(16) uint64_t z2[kBatch];
  for (int32_t i = 0; i < kBatch; i += kStepsPerRound) {
    drawRound(a, b, chain, z1 + i, z2 + i, std::make_integer_sequence<int32_t, kStepsPerRound>{});
  }
  // A round leaves the rings in their starting order, oldest first.
  for (size_t j = 0; j < 5; ++j) {
    state_[j] = static_cast<uint32_t>(reduceOnce(a[j], m1));
    state_[5 + j] = static_cast<uint32_t>(reduceOnce(b[j], m2));
  }
  combineComponents(z1, z2, batch_.data(), kBatch);
  next_ = 0;
}

}  // namespace tamrix
